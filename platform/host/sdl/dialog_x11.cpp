// What SDL cannot say of a window on X11: that it is a dialog. Window managers give a window of type
// _NET_WM_WINDOW_TYPE_DIALOG that is transient for another a dialog's frame (no minimise or maximise) and
// keep it above its owner. Set before the window is first mapped, when window managers read it.
// Nothing is done on other display systems.
#include "host/sdl/sdl_host.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sdlhost {

void MarkAsDialog(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
}

}  // namespace sdlhost
