// One X11 error that SDL 2.26 makes fatal and should not: to wake a thread waiting for events, SDL sends a
// message to one of its windows through a second connection to the display. When that window is destroyed
// just after (the close button, a dismissed dialog), the server may take the destroy first, and the
// message's BadWindow reaches Xlib's default handler, which ends the process with code 1 instead of the
// program's 0. That error alone is ignored here; every other goes to the handler that was there before.
// Nothing is done on other display systems.
#include "host/sdl/sdl_host.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstring>

namespace {

XErrorHandler g_previous = nullptr;

int TolerateLateWakeups(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

namespace sdlhost {

void TolerateLateWakeupsOnX11()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return;
    g_previous = XSetErrorHandler(TolerateLateWakeups);
}

}  // namespace sdlhost
