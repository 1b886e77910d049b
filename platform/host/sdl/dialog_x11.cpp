// What SDL cannot say of a window on X11: that it is a dialog. Window managers give a window of type
// _NET_WM_WINDOW_TYPE_DIALOG that is transient for another a dialog's frame (no minimise or maximise) and
// keep it above its owner. Set before the window is first mapped, when window managers read it.
//
// Xlib is reached through SDL's own copy of it, as in x11_errors.cpp: no link dependency, and nothing done
// on other display systems.
#include "host/sdl/sdl_host.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

using InternAtom = Atom (*)(Display*, const char*, Bool);
using ChangeProperty = int (*)(Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int);

}  // namespace

namespace sdlhost {

void MarkAsDialog(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr)
        return;
    auto intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    auto change = reinterpret_cast<ChangeProperty>(dlsym(xlib, "XChangeProperty"));
    if (intern != nullptr && change != nullptr) {
        Display* display = info.info.x11.display;
        Atom type = intern(display, "_NET_WM_WINDOW_TYPE", False);
        Atom dialog = intern(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        change(display, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
               reinterpret_cast<const unsigned char*>(&dialog), 1);
    }
    dlclose(xlib);  // SDL keeps it loaded
}

}  // namespace sdlhost
