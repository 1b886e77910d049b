// Painting: GetDC, ReleaseDC, InvalidateRect, UpdateWindow, BeginPaint, EndPaint, and presenting.
//
// Each window has one DC for its whole life, drawing straight onto its host surface; every drawing call
// marks the part it changed dirty. The update region is a union of rectangles: InvalidateRect and the
// host's exposes add theirs, a show or a size change all of the client area; BeginPaint's rcPaint is its
// bounds and the default erase fills only the region. Dirty windows go to the host once the thread has
// nothing left to do, with the union of what was drawn (after an expose, what was repainted), so the host
// only ever shows whole frames and uploads only what changed; after a show or a size change, with the whole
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
    return GdiPixels{reinterpret_cast<uint8_t*>(surface.pixels), surface.width, surface.height, surface.pitch, 32,
                     surface.order == host::PixelOrder::Rgba};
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

// Past this many parts the region becomes their bounds: a storm of exposes stays cheap to paint.
constexpr size_t kMostParts = 16;

bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

RECT Bounds(const std::vector<RECT>& parts)
{
    if (parts.empty())
        return RECT{0, 0, 0, 0};
    RECT bounds = parts.front();
    for (const RECT& r : parts) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

}  // namespace

HDC UserCreateWindowDC(Window& window)
{
    return GdiCreateSurfaceDC(FetchSurface, MarkDrawn, &window);
}

void UserInvalidate(Window& window, bool erase)
{
    window.updateAll = true;
    window.updateParts.clear();
    window.erase = window.erase || erase;
}

void UserInvalidateRect(Window& window, const RECT& part, bool erase)
{
    RECT r{std::max<LONG>(part.left, 0), std::max<LONG>(part.top, 0), std::min<LONG>(part.right, window.clientWidth),
           std::min<LONG>(part.bottom, window.clientHeight)};
    if (Empty(r))
        return;
    window.erase = window.erase || erase;
    if (window.updateAll)
        return;
    std::vector<RECT>& parts = window.updateParts;
    for (const RECT& held : parts)
        if (Contains(held, r))
            return;
    std::erase_if(parts, [&r](const RECT& held) { return Contains(r, held); });
    parts.push_back(r);
    if (parts.size() > kMostParts)
        parts = {Bounds(parts)};
}

bool UserIsInvalid(const Window& window)
{
    return window.updateAll || !window.updateParts.empty();
}

Window* UserWindowToPaint(HWND filter)
{
    Window* found = nullptr;
    UserWindows().ForEach([&](Window& window) {
        if (!UserIsInvalid(window) || window.destroying || !Paintable(window) || (filter && window.hWnd != filter))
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

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    auto invalidate = [lpRect, bErase](Window& window) {
        if (lpRect == nullptr)
            UserInvalidate(window, bErase);
        else
            UserInvalidateRect(window, *lpRect, bErase);
    };
    if (hWnd == nullptr) {
        UserWindows().ForEach(invalidate);
        return TRUE;
    }
    Window* window = UserWindow(hWnd);
    if (window == nullptr)
        return FALSE;
    invalidate(*window);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd)
{
    Window* window = UserWindow(hWnd);
    if (window == nullptr)
        return FALSE;
    if (UserIsInvalid(*window) && Paintable(*window))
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
    std::vector<RECT> region;
    if (window->updateAll)
        region.push_back(RECT{0, 0, window->clientWidth, window->clientHeight});
    else
        region = std::move(window->updateParts);
    lpPaint->rcPaint = Bounds(region);
    bool erase = window->erase;
    window->updateAll = window->erase = false;
    window->updateParts.clear();
    if (erase && !region.empty()) {
        window->erasing = &region;
        lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(lpPaint->hdc), 0) == 0;
        if (Window* still = UserWindows().Find(hWnd))
            still->erasing = nullptr;
    }
    return lpPaint->hdc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT*)
{
    return UserWindows().Find(hWnd) != nullptr;
}
