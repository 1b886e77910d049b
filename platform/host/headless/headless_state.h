// The headless host's one state record, shared by its files: the clock, the script, the wait and the screen
// (host.cpp), the windows (windows.cpp), the dialogs (dialog.cpp) and the sound (audio.cpp).
#pragma once

#include "headless.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace headless {

struct HostWindow {
    WindowInfo info;
    std::vector<uint32_t> pixels;  // clientWidth x clientHeight, rows top-down
    // What presents put on screen, kept while a present hook watches: the hook sees this, not the surface.
    std::vector<uint32_t> screen;
};

struct HostState {
    uint64_t now = 0;
    uint64_t timeLimit = 5 * 60 * 1000;
    std::string refuseOpen;
    std::string refuseWindows;
    int screenWidth = 1920;
    int screenHeight = 1080;

    std::vector<HostWindow> windows;  // index = id - 1
    std::vector<DialogInfo> dialogs;  // index = id - 1
    std::deque<host::Event> pending;

    std::multimap<uint64_t, std::function<void()>> script;  // equal times keep their order
    PresentHook onPresent;
    std::function<void(host::WindowId)> onShow;
    std::vector<std::string> stalls;
};

HostState& State();

HostWindow* FindWindow(host::WindowId window);
HostWindow* NewestLiveWindow();
DialogInfo* NewestOpenDialog();

// The window takes the new placement and size at once, and the layer hears of it (ClientSized), whether the
// scripted user or the layer asked.
void PlaceWindow(HostWindow& window, host::Placement placement, int clientWidth, int clientHeight);

}  // namespace headless
