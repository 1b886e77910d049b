// What SDL cannot say of a window on X11: that it is a dialog that can be moved and closed and nothing
// else. Window managers give a window of type _NET_WM_WINDOW_TYPE_DIALOG that is transient for another a
// dialog's frame and keep it above its owner; the Motif hints take minimise and maximise (and resize)
// from its frame and its menu, as the platform's message box has none. Set before the window is first
// mapped, when window managers read them. Nothing is done on other display systems.
#include "host/sdl/sdl_host.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kHintFunctions = 1 << 0;
constexpr long kHintDecorations = 1 << 1;
constexpr long kFunctionMove = 1 << 2;
constexpr long kFunctionClose = 1 << 5;
constexpr long kDecorationBorder = 1 << 1;
constexpr long kDecorationTitle = 1 << 3;
constexpr long kDecorationMenu = 1 << 4;

}  // namespace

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
    Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    const long hints[5] = {kHintFunctions | kHintDecorations, kFunctionMove | kFunctionClose,
                           kDecorationBorder | kDecorationTitle | kDecorationMenu, 0, 0};
    XChangeProperty(display, info.info.x11.window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

}  // namespace sdlhost
