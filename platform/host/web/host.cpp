// The web host: the program in a page (see host/host.h). The window is the page: a canvas of the page's own
// size, its title the page's title, its icon the favicon; a hidden page is a minimised window. The wait
// suspends the program (asyncify) and resumes it on the next timer deadline or page event, so an idle page
// costs nothing between ticks. Sound goes to WebAudio, the message box is an HTML dialog.
//
// Provides: Open, Now, WaitEvent and ScreenSize here; windows.cpp (the canvas and presenting), dialog.cpp,
// audio.cpp. The page's side is page.js, the page itself shell.html. Depends on emscripten and a browser
// with canvas 2D; WebAudio where there is one. Limits: one window (the page), which the program can neither
// move, resize, minimise nor close; the browser decides whether sound may start before the first click or key.
#include "host/web/page.h"

#include <emscripten.h>

#include <cmath>

namespace {

double g_openedAt = 0;
bool g_open = false;
// Static rather than on the stack: the page writes it while the program is suspended.
webhost::PageEvent g_event;

}  // namespace

namespace host {

bool Open(std::string& reason)
{
    if (!zorva_page_open(static_cast<int>(EventKind::ClientSized), static_cast<int>(EventKind::DialogAnswered),
                         static_cast<int>(Placement::Normal), static_cast<int>(Placement::Minimized))) {
        reason = "the page has no canvas to draw on";
        return false;
    }
    g_openedAt = emscripten_get_now();
    g_open = true;
    return true;
}

uint64_t Now()
{
    return static_cast<uint64_t>(emscripten_get_now() - g_openedAt);
}

bool WaitEvent(uint64_t deadline, Event& event)
{
    if (!g_open)
        return false;
    // A deadline already reached only looks at what the page queued: suspending the program costs a turn of
    // the page's loop.
    if (deadline <= Now()) {
        if (!zorva_page_take(&g_event))
            return false;
    } else {
        // Whole milliseconds on the host clock start at the opening time, which the page's clock does not.
        double until = deadline == kNoDeadline ? INFINITY : g_openedAt + static_cast<double>(deadline);
        if (!zorva_page_wait(until, &g_event))
            return false;
    }
    const webhost::PageEvent& got = g_event;
    event = Event{static_cast<EventKind>(got.kind),
                  static_cast<WindowId>(got.window),
                  static_cast<DialogId>(got.dialog),
                  got.width,
                  got.height,
                  static_cast<Placement>(got.placement)};
    if (event.kind == EventKind::ClientSized && event.window == webhost::kPageWindow)
        webhost::WindowSized(event.width, event.height, event.placement);
    return true;
}

void ScreenSize(int& width, int& height)
{
    zorva_page_screen(&width, &height);
}

}  // namespace host
