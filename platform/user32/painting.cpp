// Painting: GetDC, ReleaseDC, InvalidateRect, UpdateWindow, BeginPaint, EndPaint, and presenting.
//
// Each window has one DC for its whole life, drawing straight onto its host surface; every drawing call
// marks the part it changed dirty. The invalid region is the whole client area or nothing, so InvalidateRect
// ignores its rectangle and BeginPaint's rcPaint is the whole client area. Dirty windows go to the host
// once the thread has nothing left to do, with the union of what was drawn, so the host only ever shows
// whole frames and uploads only what changed; after a show, an expose or a size change, with the whole
// surface. The rectangle is clipped to the surface here, once: hosts take it as it comes.
#include "gdi32/gdi_internal.h"
#include "user_internal.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

GdiPixels FetchSurface(void* context)
{
    const Window* window = static_cast<const Window*>(context);
    host::Surface surface = host::WindowSurface(window->hostWindow);
    return GdiPixels{reinterpret_cast<uint8_t*>(surface.pixels), surface.width, surface.height, surface.pitch};
}

void MarkDrawn(void* context, const RECT& changed)
{
    Window& window = *static_cast<Window*>(context);
    if (!window.dirty) {
        window.dirty = true;
        window.drawn = changed;
        return;
    }
    window.drawn.left = std::min(window.drawn.left, changed.left);
    window.drawn.top = std::min(window.drawn.top, changed.top);
    window.drawn.right = std::max(window.drawn.right, changed.right);
    window.drawn.bottom = std::max(window.drawn.bottom, changed.bottom);
}

bool Paintable(const Window& window)
{
    return window.visible && window.clientWidth > 0 && window.clientHeight > 0;
}

}  // namespace

HDC UserCreateWindowDC(Window& window)
{
    return GdiCreateSurfaceDC(FetchSurface, MarkDrawn, &window);
}

void UserInvalidate(Window& window, bool erase)
{
    window.invalid = true;
    window.erase = window.erase || erase;
}

Window* UserWindowToPaint(HWND filter)
{
    Window* found = nullptr;
    UserWindows().ForEach([&](Window& window) {
        if (!window.invalid || window.destroying || !Paintable(window) || (filter && window.hWnd != filter))
            return;
        if (!found || window.serial < found->serial)
            found = &window;
    });
    return found;
}

void UserPresentAll(Window& window)
{
    window.presentAll = true;
}

void UserPresentDirtyWindows()
{
    // Gathered first: a host may run code of its own while presenting, which may make or end windows.
    std::vector<std::pair<host::WindowId, host::Rect>> dirty;
    UserWindows().ForEach([&dirty](Window& window) {
        if (!(window.dirty || window.presentAll) || !Paintable(window))
            return;
        // The surface may have another size than the drawing saw (a size change on its way to the layer).
        host::Surface surface = host::WindowSurface(window.hostWindow);
        RECT r = window.presentAll ? RECT{0, 0, surface.width, surface.height} : window.drawn;
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, surface.width);
        r.bottom = std::min<LONG>(r.bottom, surface.height);
        window.dirty = window.presentAll = false;
        if (r.right > r.left && r.bottom > r.top)
            dirty.push_back({window.hostWindow, host::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}});
    });
    for (const auto& [id, drawn] : dirty)
        host::Present(id, drawn);
}

HDC WINAPI GetDC(HWND hWnd)
{
    Window* window = UserWindow(hWnd);
    return window ? window->hdc : nullptr;
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC)
{
    Window* window = UserWindows().Find(hWnd);
    return window != nullptr && hDC != nullptr && window->hdc == hDC;
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT*, BOOL bErase)
{
    if (hWnd == nullptr) {
        UserWindows().ForEach([bErase](Window& window) { UserInvalidate(window, bErase); });
        return TRUE;
    }
    Window* window = UserWindow(hWnd);
    if (window == nullptr)
        return FALSE;
    UserInvalidate(*window, bErase);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd)
{
    Window* window = UserWindow(hWnd);
    if (window == nullptr)
        return FALSE;
    if (window->invalid && Paintable(*window))
        SendMessageA(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    Window* window = UserWindow(hWnd);
    if (window == nullptr || lpPaint == nullptr)
        return nullptr;
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = window->hdc;
    if (window->invalid)
        lpPaint->rcPaint = RECT{0, 0, window->clientWidth, window->clientHeight};
    bool erase = window->erase;
    window->invalid = window->erase = false;
    if (erase)
        lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(lpPaint->hdc), 0) == 0;
    return lpPaint->hdc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT*)
{
    return UserWindows().Find(hWnd) != nullptr;
}
