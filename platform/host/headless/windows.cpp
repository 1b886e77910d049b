// Headless host: windows as in-memory surfaces of any size (host::CreateWindow ... Present).
//
// A size change, asked for by the layer or made by the scripted user, takes effect at once with a fresh
// black surface, and a ClientSized event follows; at an unchanged size the surface keeps its pixels. Nothing
// is clamped: a placement takes the client size the layer chose for it. Presents are counted, and what they
// put on screen is shown to the test's hook; a present outside the surface breaks the seam's promise and
// ends the run.
#include "headless_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace headless {
namespace {

void Resize(HostWindow& window, int width, int height)
{
    width = width > 0 ? width : 0;
    height = height > 0 ? height : 0;
    if (width == window.info.clientWidth && height == window.info.clientHeight && !window.pixels.empty())
        return;
    window.info.clientWidth = width;
    window.info.clientHeight = height;
    window.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    window.screen.clear();
}

bool Inside(const HostWindow& window, const host::Rect& drawn)
{
    return drawn.width > 0 && drawn.height > 0 && drawn.x >= 0 && drawn.y >= 0 &&
           drawn.x + drawn.width <= window.info.clientWidth && drawn.y + drawn.height <= window.info.clientHeight;
}

void Show(HostWindow& window, const host::Rect& area)
{
    const size_t width = static_cast<size_t>(window.info.clientWidth);
    window.screen.resize(window.pixels.size());
    for (int y = area.y; y < area.y + area.height; ++y) {
        const size_t at = y * width + area.x;
        std::copy_n(window.pixels.begin() + at, area.width, window.screen.begin() + at);
    }
}

host::Surface SurfaceOf(HostWindow& window, std::vector<uint32_t>& pixels)
{
    host::Surface surface{};
    if (pixels.empty())
        return surface;
    surface.pixels = pixels.data();
    surface.width = window.info.clientWidth;
    surface.height = window.info.clientHeight;
    surface.pitch = window.info.clientWidth * static_cast<int>(sizeof(uint32_t));
    return surface;
}

}  // namespace

HostWindow* FindWindow(host::WindowId window)
{
    HostState& state = State();
    if (window == 0 || window > state.windows.size())
        return nullptr;
    return &state.windows[window - 1];
}

HostWindow* NewestLiveWindow()
{
    auto& windows = State().windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (!it->info.destroyed)
            return &*it;
    return nullptr;
}

void PlaceWindow(HostWindow& window, host::Placement placement, int clientWidth, int clientHeight)
{
    window.info.placement = placement;
    Resize(window, clientWidth, clientHeight);

    host::Event event{};
    event.kind = host::EventKind::ClientSized;
    event.window = window.info.id;
    event.width = window.info.clientWidth;
    event.height = window.info.clientHeight;
    event.placement = placement;
    State().pending.push_back(event);
}

void SetScreenSize(int width, int height)
{
    State().screenWidth = width;
    State().screenHeight = height;
}

// The screen a new hook watches starts as what the surfaces hold.
void OnPresent(PresentHook hook)
{
    State().onPresent = std::move(hook);
    for (HostWindow& window : State().windows)
        window.screen = window.pixels;
}

void OnShow(std::function<void(host::WindowId)> hook)
{
    State().onShow = std::move(hook);
}

std::vector<WindowInfo> Windows()
{
    std::vector<WindowInfo> infos;
    for (const HostWindow& window : State().windows)
        infos.push_back(window.info);
    return infos;
}

host::WindowId NewestWindow()
{
    return static_cast<host::WindowId>(State().windows.size());
}

host::Surface Pixels(host::WindowId id)
{
    HostWindow* window = FindWindow(id);
    return window ? SurfaceOf(*window, window->pixels) : host::Surface{};
}

int PresentCount(host::WindowId id)
{
    HostWindow* window = FindWindow(id);
    return window ? window->info.presents : 0;
}

}  // namespace headless

namespace host {

WindowId CreateWindow(const WindowDesc& desc, std::string& reason)
{
    headless::HostState& state = headless::State();
    if (!state.refuseWindows.empty()) {
        reason = state.refuseWindows;
        return 0;
    }
    headless::HostWindow window;
    window.info.id = static_cast<WindowId>(state.windows.size() + 1);
    window.info.title = desc.title ? desc.title : "";
    window.info.x = desc.x;
    window.info.y = desc.y;
    window.info.placement = desc.placement;
    window.info.visible = desc.visible;
    if (desc.icon && desc.iconWidth > 0 && desc.iconHeight > 0) {
        window.info.icon.assign(desc.icon, desc.icon + static_cast<size_t>(desc.iconWidth) * desc.iconHeight);
        window.info.iconWidth = desc.iconWidth;
        window.info.iconHeight = desc.iconHeight;
    }
    headless::Resize(window, desc.clientWidth, desc.clientHeight);
    state.windows.push_back(std::move(window));
    return state.windows.back().info.id;
}

void DestroyWindow(WindowId id)
{
    if (headless::HostWindow* window = headless::FindWindow(id)) {
        window->info.destroyed = true;
        window->info.visible = false;
    }
}

void SetVisible(WindowId id, bool visible)
{
    headless::HostWindow* window = headless::FindWindow(id);
    if (!window || window->info.destroyed)
        return;
    if (visible && !window->info.visible && headless::State().onShow)
        headless::State().onShow(id);
    window->info.visible = visible;
}

void SetPlacement(WindowId id, Placement placement, int clientWidth, int clientHeight)
{
    headless::HostWindow* window = headless::FindWindow(id);
    if (window && !window->info.destroyed)
        headless::PlaceWindow(*window, placement, clientWidth, clientHeight);
}

// The layer says the normal size again when it restores the window, so only a normal one changes now.
void SetClientSize(WindowId id, int width, int height)
{
    headless::HostWindow* window = headless::FindWindow(id);
    if (window && !window->info.destroyed && window->info.placement == Placement::Normal)
        headless::PlaceWindow(*window, Placement::Normal, width, height);
}

Surface WindowSurface(WindowId id)
{
    headless::HostWindow* window = headless::FindWindow(id);
    if (!window || window->info.destroyed)
        return Surface{};
    return headless::SurfaceOf(*window, window->pixels);
}

void Present(WindowId id, const Rect& drawn)
{
    headless::HostWindow* window = headless::FindWindow(id);
    if (!window || window->info.destroyed)
        return;
    if (!headless::Inside(*window, drawn)) {
        std::fprintf(stderr, "headless host: present of %dx%d at %d,%d outside the %dx%d surface\n", drawn.width,
                     drawn.height, drawn.x, drawn.y, window->info.clientWidth, window->info.clientHeight);
        std::abort();
    }
    ++window->info.presents;
    window->info.presented = drawn;
    if (!headless::State().onPresent)
        return;
    headless::Show(*window, window->info.presented);
    headless::State().onPresent(id, headless::SurfaceOf(*window, window->screen));
}

}  // namespace host
