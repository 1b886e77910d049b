// The SDL2 host: the shipped Linux program's windows, clock, dialog and sound (see host/host.h).
//
// Provides: Open, Now, WaitEvent and ScreenSize here; windows.cpp (windows, surfaces, presentation),
// events.cpp (SDL's events as the layer's), dialog*.cpp and font*.cpp (the message box, drawn by us in the
// desktop's face), audio.cpp (the sound device, kept by a thread of its own), x11_errors.cpp (an SDL
// wake-up race on X11 kept from ending the process), x11_frame.cpp and wayland_frame.cpp (the window's
// frame on each). Depends on SDL2, SDL2_ttf, fontconfig, Xlib with its shared-memory extension and
// libwayland-client. It presents through memory private to the user and the display, never a GL texture
// (on X11 shared memory, on Wayland wl_shm buffers). Limits: one display (the first); no input reaches the
// program but the frame's own actions and the dialog's answer; a window manager decides whether minimise
// and maximise happen at all, and with none they do not.
#include "host/sdl/sdl_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

uint64_t g_openedAt = 0;

// libwayland finds its display in XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a path, and without either it
// prints an error of its own; with neither there is no Wayland display to reach, so it is not tried.
bool WaylandReachable()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return std::getenv("XDG_RUNTIME_DIR") != nullptr || (display != nullptr && display[0] == '/');
}

// SDL falls back on drivers that show nothing (offscreen, dummy, evdev): with no display the program would
// run unseen forever. Unless SDL_VIDEODRIVER names one, only drivers that reach a screen are tried.
void OnlyRealDisplays()
{
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr)
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 || std::strcmp(name, "evdev") == 0)
            continue;
        if (std::strcmp(name, "wayland") == 0 && !WaylandReachable())
            continue;
        if (!drivers.empty())
            drivers += ',';
        drivers += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

bool Tried(const std::string& drivers, const char* name)
{
    size_t at = 0;
    while (at <= drivers.size()) {
        size_t end = drivers.find(',', at);
        if (end == std::string::npos)
            end = drivers.size();
        if (drivers.compare(at, end - at, name) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// The one sentence that says which displays were tried and what to do, after "cannot open a window: ".
std::string NoDisplay(const char* sdlError)
{
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string drivers = hint ? hint : "";
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool tryX = Tried(drivers, "x11") && x != nullptr && x[0] != '\0';
    const bool tryWayland = Tried(drivers, "wayland");
    const std::string xName = tryX ? "the X display \"" + std::string(x) + "\"" : std::string();
    // libwayland's own default name when WAYLAND_DISPLAY is unset.
    const std::string waylandName =
        "the Wayland display \"" + std::string(wayland && wayland[0] ? wayland : "wayland-0") + "\"";
    const std::string what = "; start it from a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)";
    // SDL's own words say something only of a driver tried alone.
    const std::string sdl = drivers.find(',') == std::string::npos ? std::string(" (SDL: ") + sdlError + ")" : "";
    if (tryX && tryWayland)
        return "neither " + xName + " nor " + waylandName + " answered" + what;
    if (tryX)
        return xName + " did not answer" + sdl + what;
    if (tryWayland)
        return (Tried(drivers, "x11") ? "DISPLAY is unset and " : "") + waylandName + " did not answer" + sdl + what;
    if (Tried(drivers, "x11"))
        return "there is no display to show it on: DISPLAY is unset, and so are WAYLAND_DISPLAY and XDG_RUNTIME_DIR" +
               what;
    return "SDL's video driver \"" + drivers + "\" did not start" + sdl +
           "; unset SDL_VIDEODRIVER, or set it to x11 or wayland";
}

}  // namespace

namespace sdlhost {

void KeepStandardDescriptorsOpen()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free descriptor, so fd itself: the ones below it are open by now.
        int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd)
            close(null);
    }
}

}  // namespace sdlhost

namespace host {

bool Open(std::string& reason)
{
    sdlhost::KeepStandardDescriptorsOpen();
    // The window surface is the frame the layer draws into; through a GL texture (SDL's default on X11)
    // every upload costs several copies through software GL, through X shared memory about one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A desktop program: SIGINT and SIGTERM end it as usual, whatever SDL_NO_SIGNAL_HANDLERS says (SDL would
    // make them a quit event, which no window asked for); the screensaver and the compositor carry on.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    OnlyRealDisplays();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reason = NoDisplay(SDL_GetError());
        return false;
    }
    // The sound keeper starts and stops SDL's audio by itself (audio.cpp); its device lists are no news to
    // the message loop.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    sdlhost::TolerateLateWakeupsOnX11();
    // X11's exposes name their rectangles only in the X events themselves.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // The program takes no typed text; without this SDL keeps an input method open for every window.
    SDL_StopTextInput();
    g_openedAt = SDL_GetTicks64();
    return true;
}

uint64_t Now()
{
    return SDL_GetTicks64() - g_openedAt;
}

void ScreenSize(int& width, int& height)
{
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &bounds);
    width = bounds.w;
    height = bounds.h;
}

// The wait sleeps in SDL_WaitEventTimeout, which on X11 and Wayland blocks on the display connection, so an
// idle program costs nothing between its timer deadlines.
bool WaitEvent(uint64_t deadline, Event& event)
{
    for (;;) {
        if (sdlhost::NextQueuedEvent(event))
            return true;
        SDL_Event sdlEvent;
        int got = 0;
        if (deadline == kNoDeadline) {
            got = SDL_WaitEvent(&sdlEvent);
            if (!got)
                return false;  // SDL's events are gone; there is nothing left to wait for
        } else {
            uint64_t now = Now();
            if (now >= deadline) {
                if (!SDL_PollEvent(&sdlEvent))
                    return false;
                got = 1;
            } else {
                uint64_t wait = deadline - now;
                got = SDL_WaitEventTimeout(&sdlEvent, wait > INT_MAX ? INT_MAX : static_cast<int>(wait));
            }
        }
        if (got)
            sdlhost::TranslateEvent(sdlEvent);
    }
}

}  // namespace host
