// The seam between the Win32 layer and the machine it runs on.
//
// user32 and winmm call these; a host implements all of them. Three hosts exist and exactly one is linked
// into a program: headless/ (a virtual clock, windows in memory, a scripted user; for tests), sdl/ (a real
// window, real sound and a real dialog; the shipped Linux program) and web/ (the page). Everything the layer
// knows about a display, a clock or a sound device comes through here.
//
// Threading: every call comes from the thread that runs the message loop, except the audio pull, which the
// host makes on its own audio threads.
#pragma once

#include <cstdint>
#include <string>

namespace host {

using WindowId = uint32_t;  // 0: none
using DialogId = uint32_t;  // 0: none

// How a surface's 32-bit pixels lie in memory: XRGB (0x00RRGGBB), or the bytes R, G, B, 255 that a web
// canvas takes as they are (0xFFBBGGRR read little-endian), which the layer then writes while it composes
// instead of the host converting every frame.
enum class PixelOrder { Xrgb, Rgba };

// Rows top-down, `pitch` bytes apart. Valid until the window's next ClientSized event or its destruction;
// fetch it again after either. The pixels stay what the layer wrote for as long as the client size does
// (across presents, exposes, hiding and placement changes at that size); after a ClientSized with another
// size they are unspecified, and the layer repaints them all.
struct Surface {
    uint32_t* pixels;
    int width;
    int height;
    int pitch;
    PixelOrder order = PixelOrder::Xrgb;
};

// Pixels of a surface, its top-left at (x, y).
struct Rect {
    int x, y;
    int width, height;
};

enum class Placement { Normal, Minimized, Maximized };

struct WindowDesc {
    const char* title;
    int x, y;                       // outer top-left, screen pixels
    int clientWidth, clientHeight;  // the layer subtracts its own frame metrics before asking
    Placement placement;
    bool visible;
    const uint32_t* icon;  // 0xAARRGGBB, rows top-down; may be null
    int iconWidth, iconHeight;
};

enum class EventKind {
    ClientSized,     // window, width x height (0 x 0 when minimised), placement
    Exposed,         // window, area: shown content there was lost and must be repainted
    CloseRequested,  // window: the user asked to close it (the frame's close button)
    PlacementAsked,  // window, placement: the user asked for it (Normal: restore); the layer places it
    DialogAnswered,  // dialog: the user dismissed it (OK, Enter or Escape)
};

struct Event {
    EventKind kind;
    WindowId window;
    DialogId dialog;
    int width, height;
    Placement placement;
    // Exposed: the part of the client area that was lost, as the display reported it (the layer clips it);
    // empty (the default) for all of it, where a host cannot say which part.
    Rect area{};
};

constexpr uint64_t kNoDeadline = UINT64_MAX;

// Starts the host. False, with a one-line reason, when it cannot give windows (no display, say).
bool Open(std::string& reason);

// Milliseconds since the host was opened, on the host's clock (virtual on the headless host).
uint64_t Now();

// The next event from the machine, waiting no longer than `deadline` on the host clock. False when the
// deadline came first. Never spins: the thread sleeps until something happens.
bool WaitEvent(uint64_t deadline, Event& event);

// 0, with a one-line reason, when no window can be made.
WindowId CreateWindow(const WindowDesc& desc, std::string& reason);
void DestroyWindow(WindowId window);
void SetVisible(WindowId window, bool visible);
// Puts the window in `placement` with the client size the layer chose for it (0 x 0 minimised). The size it
// gets arrives as a ClientSized event: the one asked for, or what a window manager gave instead.
void SetPlacement(WindowId window, Placement placement, int clientWidth, int clientHeight);
// The client size of the normal placement: now when the window is normal, on its next restore otherwise.
void SetClientSize(WindowId window, int width, int height);
Surface WindowSurface(WindowId window);
// Puts `drawn` on screen at once, as it is: the layer gives what changed since the last present (after an
// Exposed, what it repainted), or all of the surface after the window was shown or sized, always a
// non-empty part inside the surface (its size as WindowSurface gives it now). Hosts neither clip nor widen it.
void Present(WindowId window, const Rect& drawn);

// The screen the windows live on, for maximising.
void ScreenSize(int& width, int& height);

// Shows a dialog modal to `owner` with one OK button and returns at once; its answer arrives as a
// DialogAnswered event.
DialogId ShowDialog(WindowId owner, const char* title, const char* text);

// Sound: the host pulls interleaved signed 16-bit frames on its audio thread and converts them to its
// device's format. A null `samples` asks the caller to skip `frames` frames: the stream has a clock of its
// own from OpenAudio on, and after a time with no device the host skips what nobody heard, so the sound
// goes on where it would have been. OpenAudio returns at once; the host opens the device when it can and
// keeps it, opening another when it goes away. The layer asks only for a format it checked (1 or 2
// channels, 1 to 1,000,000 frames a second) and gives a pull; hosts check none of it. False when the host
// will not take the stream at all (one that knows it has no device). After CloseAudio, or another
// OpenAudio, returns, the previous pull is never called again.
using AudioPull = void (*)(void* context, int16_t* samples, int frames);
bool OpenAudio(int sampleRate, int channels, AudioPull pull, void* context);
void CloseAudio();

}  // namespace host
