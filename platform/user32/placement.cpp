// Placement: ShowWindow, MoveWindow, IsIconic, IsZoomed, and the same changes made by the user on the
// host's side.
//
// The layer decides a new client size itself and sends WM_SIZE before ShowWindow or MoveWindow returns, as
// the platform does; the host is then told that size, and its answering ClientSized event finds nothing
// changed unless a window manager gave another size. Minimised, the client area is 0x0; maximised, it is
// the host's screen less the frame. A placement the user asks for, or makes, on the host's side is made the
// same way, so each placement change sends one WM_SIZE.
// Any change of the client area invalidates all of it: the layer keeps no pixels across a size change.
#include "user_internal.h"

namespace {

WPARAM SizeKind(host::Placement placement)
{
    switch (placement) {
    case host::Placement::Minimized:
        return SIZE_MINIMIZED;
    case host::Placement::Maximized:
        return SIZE_MAXIMIZED;
    default:
        return SIZE_RESTORED;
    }
}

// Where restoring takes a window: back to maximised when it was minimised from there.
host::Placement RestoredPlacement(const Window& window)
{
    return window.placement == host::Placement::Minimized && window.restoreToMaximized ? host::Placement::Maximized
                                                                                       : host::Placement::Normal;
}

void ClientSizeFor(const Window& window, host::Placement placement, int& width, int& height)
{
    RECT frame;
    UserFrame(window.style, window.exStyle, frame);
    int outerWidth = window.restored.right - window.restored.left;
    int outerHeight = window.restored.bottom - window.restored.top;
    if (placement == host::Placement::Minimized) {
        outerWidth = outerHeight = 0;
    } else if (placement == host::Placement::Maximized) {
        host::ScreenSize(outerWidth, outerHeight);
    }
    width = outerWidth - frame.left - frame.right;
    height = outerHeight - frame.top - frame.bottom;
    width = width > 0 ? width : 0;
    height = height > 0 ? height : 0;
}

// Takes the new state and announces it; false when the procedure destroyed the window meanwhile.
bool Resize(Window& window, host::Placement placement, int width, int height)
{
    host::Placement before = window.placement;
    if (placement == host::Placement::Minimized && before != host::Placement::Minimized)
        window.restoreToMaximized = before == host::Placement::Maximized;
    bool changed = !window.sized || placement != before || width != window.clientWidth || height != window.clientHeight;
    window.placement = placement;
    window.clientWidth = width;
    window.clientHeight = height;
    if (!changed)
        return true;
    window.sized = true;
    UserInvalidate(window, true);
    UserPresentAll(window);
    HWND hWnd = window.hWnd;
    SendMessageA(hWnd, WM_SIZE, SizeKind(placement), MAKELPARAM(width, height));
    return IsWindow(hWnd);
}

}  // namespace

void UserPlaceWindow(Window& window, host::Placement placement, bool tellHost)
{
    host::Placement before = window.placement;
    int width, height;
    ClientSizeFor(window, placement, width, height);
    if (tellHost) {
        if (placement != before)
            host::SetPlacement(window.hostWindow, placement, width, height);
        else if (placement == host::Placement::Normal && (width != window.clientWidth || height != window.clientHeight))
            host::SetClientSize(window.hostWindow, width, height);
    }
    Resize(window, placement, width, height);
}

void UserHostSized(Window& window, const host::Event& event)
{
    // A new placement made on the host's side (the window manager's buttons) is placed as ShowWindow would
    // place it where the size is the layer's to know: minimised, and restored from maximised, which a host
    // may report at the maximised size before the real one. Otherwise the size is the host's.
    bool layersSize = event.placement == host::Placement::Minimized ||
                      (event.placement == host::Placement::Normal && window.placement == host::Placement::Maximized);
    if (event.placement != window.placement && layersSize) {
        UserPlaceWindow(window, event.placement, false);
        return;
    }
    if (event.placement == host::Placement::Normal) {
        RECT frame;
        UserFrame(window.style, window.exStyle, frame);
        window.restored.right = window.restored.left + event.width + frame.left + frame.right;
        window.restored.bottom = window.restored.top + event.height + frame.top + frame.bottom;
    }
    Resize(window, event.placement, event.width, event.height);
}

void UserHostAskedPlacement(Window& window, host::Placement placement)
{
    UserPlaceWindow(window, placement == host::Placement::Normal ? RestoredPlacement(window) : placement, true);
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    Window* window = UserWindow(hWnd);
    if (window == nullptr)
        return FALSE;
    bool wasVisible = window->visible;
    host::Placement placement = window->placement;
    switch (nCmdShow) {
    case SW_HIDE:
        if (wasVisible) {
            window->visible = false;
            host::SetVisible(window->hostWindow, false);
            SendMessageA(hWnd, WM_SHOWWINDOW, FALSE, 0);
        }
        return wasVisible;
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWDEFAULT:
        placement = host::Placement::Normal;
        break;
    case SW_RESTORE:
        placement = RestoredPlacement(*window);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        placement = host::Placement::Minimized;
        break;
    case SW_SHOWMAXIMIZED:
        placement = host::Placement::Maximized;
        break;
    case SW_SHOW:
    case SW_SHOWNA:
        break;
    default:
        SetLastError(kErrorInvalidParameter);
        return FALSE;
    }
    if (!wasVisible) {
        SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
        if ((window = UserWindows().Find(hWnd)) == nullptr)
            return FALSE;
        window->visible = true;
        UserInvalidate(*window, true);
        UserPresentAll(*window);
    }
    // The host learns the placement before it shows the window, so a minimised start never flashes.
    UserPlaceWindow(*window, placement, true);
    if (!wasVisible && (window = UserWindows().Find(hWnd)) != nullptr)
        host::SetVisible(window->hostWindow, true);
    return wasVisible;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL)
{
    Window* window = UserWindow(hWnd);
    if (window == nullptr)
        return FALSE;
    window->restored = RECT{X, Y, X + (nWidth > 0 ? nWidth : 0), Y + (nHeight > 0 ? nHeight : 0)};
    if (window->placement == host::Placement::Normal) {
        UserPlaceWindow(*window, host::Placement::Normal, true);
    } else {
        int width, height;
        ClientSizeFor(*window, host::Placement::Normal, width, height);
        host::SetClientSize(window->hostWindow, width, height);
    }
    return TRUE;
}

BOOL WINAPI IsIconic(HWND hWnd)
{
    Window* window = UserWindows().Find(hWnd);
    return window != nullptr && window->placement == host::Placement::Minimized;
}

BOOL WINAPI IsZoomed(HWND hWnd)
{
    Window* window = UserWindows().Find(hWnd);
    return window != nullptr && window->placement == host::Placement::Maximized;
}
