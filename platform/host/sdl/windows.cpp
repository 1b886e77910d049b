// Windows of the SDL host: creation, placement, the window surface and its presentation.
//
// The surface handed to the layer is a frame of our own, so Present is one upload of what was drawn: on X11
// private shared memory (x11_frame.cpp), on Wayland wl_shm buffers (wayland_frame.cpp), elsewhere SDL's
// window surface. Only if that is not 32-bit XRGB does the layer draw into a shadow buffer that Present
// converts.
#include "host/sdl/sdl_host.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

std::map<host::WindowId, sdlhost::Window> g_windows;

bool IsXrgb(const SDL_Surface* surface)
{
    return surface->format->format == SDL_PIXELFORMAT_RGB888;
}

// What a present puts on screen: the part the layer names, which lies inside the surface, or all of a
// surface remade since the last present (a resize on its way to the layer), since the screen shows nothing
// of it yet.
SDL_Rect Presented(const host::Rect& drawn, const void* pixels, int width, int height, const void*& presented)
{
    bool remade = pixels != presented;
    presented = pixels;
    return remade ? SDL_Rect{0, 0, width, height} : SDL_Rect{drawn.x, drawn.y, drawn.width, drawn.height};
}

}  // namespace

namespace sdlhost {

std::unique_ptr<Frame> MakeFrame(SDL_Window* sdl, int width, int height)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        return MakeX11Frame(sdl, width, height);
    if (driver != nullptr && std::strcmp(driver, "wayland") == 0)
        return MakeWaylandFrame(sdl, width, height);
    return nullptr;
}

host::WindowId FindWindowOfX11(unsigned long x11Window)
{
    for (auto& [id, window] : g_windows) {
        if (window.x11Window == x11Window)
            return id;
    }
    return 0;
}

Frame* FrameOf(Uint32 id)
{
    if (Window* window = FindWindow(id))
        return window->frame.get();
    if (Dialog* dialog = FindDialog(id))
        return dialog->frame.get();
    return nullptr;
}

Window* FindWindow(host::WindowId id)
{
    auto found = g_windows.find(id);
    return found == g_windows.end() ? nullptr : &found->second;
}

void CopyToSurface(const uint32_t* pixels, int pitch, const SDL_Rect& area, SDL_Surface* surface)
{
    SDL_Rect bounds{0, 0, surface->w, surface->h}, part;
    if (!SDL_IntersectRect(&area, &bounds, &part))
        return;
    const auto* from = reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(part.y) * pitch + part.x * 4;
    auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(part.y) * surface->pitch +
               part.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_RGB888, from, pitch, surface->format->format, to, surface->pitch);
}

}  // namespace sdlhost

namespace host {

WindowId CreateWindow(const WindowDesc& desc, std::string& reason)
{
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (!desc.visible)
        flags |= SDL_WINDOW_HIDDEN;
    if (desc.placement == Placement::Minimized)
        flags |= SDL_WINDOW_MINIMIZED;
    else if (desc.placement == Placement::Maximized)
        flags |= SDL_WINDOW_MAXIMIZED;
    // SDL has no empty window; a zero client area is a one-pixel one until the layer sizes it.
    SDL_Window* sdl = SDL_CreateWindow(desc.title ? desc.title : "", desc.x, desc.y, std::max(desc.clientWidth, 1),
                                       std::max(desc.clientHeight, 1), flags);
    if (sdl == nullptr) {
        reason = SDL_GetError();
        return 0;
    }
    // A screen no frame can show would show a black window; the user hears why instead.
    reason = sdlhost::X11FrameProblem(sdl);
    if (!reason.empty()) {
        SDL_DestroyWindow(sdl);
        return 0;
    }
    if (desc.icon != nullptr && desc.iconWidth > 0 && desc.iconHeight > 0) {
        SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(desc.icon), desc.iconWidth, desc.iconHeight, 32,
                                               desc.iconWidth * 4, SDL_PIXELFORMAT_ARGB8888);
        if (icon != nullptr) {
            SDL_SetWindowIcon(sdl, icon);
            SDL_FreeSurface(icon);
        }
    }
    WindowId id = SDL_GetWindowID(sdl);
    sdlhost::Window& window = g_windows[id];
    window.sdl = sdl;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdl, &info) && info.subsystem == SDL_SYSWM_X11)
        window.x11Window = info.info.x11.window;
    window.placement = desc.placement;
    window.reportedWidth = desc.placement == Placement::Minimized ? 0 : desc.clientWidth;
    window.reportedHeight = desc.placement == Placement::Minimized ? 0 : desc.clientHeight;
    return id;
}

void DestroyWindow(WindowId id)
{
    sdlhost::Window* window = sdlhost::FindWindow(id);
    if (window == nullptr)
        return;
    window->frame.reset();
    SDL_DestroyWindow(window->sdl);
    g_windows.erase(id);
}

void SetVisible(WindowId id, bool visible)
{
    if (sdlhost::Window* window = sdlhost::FindWindow(id)) {
        visible ? SDL_ShowWindow(window->sdl) : SDL_HideWindow(window->sdl);
    }
}

// The window manager sizes the window for its placement; what it gives comes back as ClientSized, in the
// placement asked for: SDL's own event for it may come after the new size.
void SetPlacement(WindowId id, Placement placement, int, int)
{
    sdlhost::Window* window = sdlhost::FindWindow(id);
    if (window == nullptr)
        return;
    window->placement = placement;
    switch (placement) {
    case Placement::Normal:
        SDL_RestoreWindow(window->sdl);
        break;
    case Placement::Minimized:
        SDL_MinimizeWindow(window->sdl);
        break;
    case Placement::Maximized:
        SDL_MaximizeWindow(window->sdl);
        break;
    }
}

void SetClientSize(WindowId id, int width, int height)
{
    if (sdlhost::Window* window = sdlhost::FindWindow(id)) {
        SDL_SetWindowSize(window->sdl, std::max(width, 1), std::max(height, 1));
    }
}

Surface WindowSurface(WindowId id)
{
    sdlhost::Window* window = sdlhost::FindWindow(id);
    if (window && !window->noFrame) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window->sdl, &width, &height);
        if (window->frame) {
            Surface frame = window->frame->Pixels();
            if (frame.width == width && frame.height == height)
                return frame;
            window->frame.reset();
        }
        window->frame = sdlhost::MakeFrame(window->sdl, width, height);
        window->noFrame = window->frame == nullptr;
        if (window->frame)
            return window->frame->Pixels();
    }
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window->sdl) : nullptr;
    if (surface == nullptr)
        return Surface{nullptr, 0, 0, 0};
    if (IsXrgb(surface)) {
        window->shadow.clear();
        return Surface{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
    }
    if (window->shadowWidth != surface->w || window->shadowHeight != surface->h) {
        window->shadow.assign(static_cast<size_t>(surface->w) * surface->h, 0);
        window->shadowWidth = surface->w;
        window->shadowHeight = surface->h;
    }
    return Surface{window->shadow.data(), surface->w, surface->h, surface->w * 4};
}

void Present(WindowId id, const Rect& drawn)
{
    sdlhost::Window* window = sdlhost::FindWindow(id);
    if (window == nullptr)
        return;
    if (window->frame) {
        Surface frame = window->frame->Pixels();
        window->frame->Present(Presented(drawn, frame.pixels, frame.width, frame.height, window->presentedPixels));
        return;
    }
    SDL_Surface* surface = window->noFrame ? SDL_GetWindowSurface(window->sdl) : nullptr;
    if (surface == nullptr)
        return;
    // A surface remade since the layer drew (a resize on the way) holds nothing of this frame.
    if (!window->shadow.empty() && (surface->w != window->shadowWidth || surface->h != window->shadowHeight))
        return;
    SDL_Rect area = Presented(drawn, surface->pixels, surface->w, surface->h, window->presentedPixels);
    if (!window->shadow.empty())
        sdlhost::CopyToSurface(window->shadow.data(), window->shadowWidth * 4, area, surface);
    SDL_UpdateWindowSurfaceRects(window->sdl, &area, 1);
}

}  // namespace host
