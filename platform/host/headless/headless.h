// The headless host's test interface: script a whole run of a program and read back what it showed.
//
// The host's clock is virtual. It starts at 0 and moves only while the program's thread waits
// (host::WaitEvent), and then straight to the next scripted action or the wait's deadline, so a run of
// thousands of timer ticks takes milliseconds and every run of a script is the same.
//
// The scripted user acts on the newest live window (a dialog action on the newest open dialog); an action
// with nothing to act on does nothing. Several actions at one time happen in the order they were scripted.
//
// A run never hangs: when the program waits with nothing left that could wake it (no deadline, nothing
// scripted) or goes past the time limit, the host steps in as a user would, answering the open dialog or
// asking the newest window to close, and records it in Stalls(). A run that still does not end is aborted
// with a message on stderr.
#pragma once

#include "host/host.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headless {

// A fresh host: clock at 0, no windows, dialogs, script, hooks or stalls; the default screen and time
// limit; nothing refused, the sound device included. A stream the layer opened stays open.
void Reset();

// Open, or CreateWindow, fail with `reason` until the next Reset.
void RefuseOpen(const std::string& reason);
void RefuseWindows(const std::string& reason);

// The screen that maximised windows fill, 1920x1080 by default (host::ScreenSize); the layer chooses their
// client size.
void SetScreenSize(int width, int height);

// Virtual time past which a run counts as stalled; five minutes by default (four scroll cycles).
void SetTimeLimit(uint64_t time);

// The scripted user, at virtual times in milliseconds.
void ResizeAt(uint64_t time, int clientWidth, int clientHeight);  // restores it too; any size, unclamped
// A window manager that places the window by itself, at the size it reports (which may be stale).
void PlaceAt(uint64_t time, host::Placement placement, int clientWidth, int clientHeight);
// The frame's buttons: they ask the layer (a PlacementAsked event), which places the window.
void MinimizeAt(uint64_t time);
void RestoreAt(uint64_t time);
void MaximizeAt(uint64_t time);
// Another window moved off `area` of the client (empty: all of it): the screen shows white there until the
// layer presents it again, and the layer hears an Exposed of that area.
void UncoverAt(uint64_t time, host::Rect area = {});
void CloseAt(uint64_t time);  // the frame's close button
void AnswerDialogAt(uint64_t time);

// Runs `hook` when the clock reaches `time`, while the program waits.
void At(uint64_t time, std::function<void()> hook);

// Called on every present, with what the window's screen shows after it: only what each present names comes
// from the surface, so a part drawn but not presented shows stale pixels. The screen is kept while a hook is
// set, and starts as the surfaces are when one is set.
using PresentHook = std::function<void(host::WindowId window, const host::Surface& surface)>;
void OnPresent(PresentHook hook);

// Called when a window becomes visible, before it is shown.
void OnShow(std::function<void(host::WindowId window)> hook);

struct WindowInfo {
    host::WindowId id = 0;
    std::string title;
    int x = 0, y = 0;
    int clientWidth = 0, clientHeight = 0;
    host::Placement placement = host::Placement::Normal;
    bool visible = false;
    bool destroyed = false;
    std::vector<uint32_t> icon;  // as given in the WindowDesc; empty when none
    int iconWidth = 0, iconHeight = 0;
    int presents = 0;
    host::Rect presented{};  // what the last present put on screen
};

// Every window made since Reset, oldest first; destroyed ones stay, marked.
std::vector<WindowInfo> Windows();
// The newest window made since Reset, live or not; 0 when none.
host::WindowId NewestWindow();
// The window's pixels as they are now (a destroyed window keeps its last ones); empty for an unknown id.
host::Surface Pixels(host::WindowId window);
int PresentCount(host::WindowId window);

struct DialogInfo {
    host::DialogId id = 0;
    host::WindowId owner = 0;
    std::string title;
    std::string text;
    uint64_t shownAt = 0;
    bool answered = false;
    uint64_t answeredAt = 0;
};

// Every dialog shown since Reset, in order.
std::vector<DialogInfo> Dialogs();

// What the host had to do because the run would otherwise have waited forever; empty for a run that
// ended by itself.
std::vector<std::string> Stalls();

}  // namespace headless
