// The page's one window: the surface the layer draws into, and presenting it on the canvas.
//
// The surface is in the canvas's own byte order, which the layer writes as it composes: a present hands the
// page the rectangle the layer says it drew, straight from the surface, so nothing converts a frame and a
// tick uploads only what changed.
#include "host/web/page.h"

#include <algorithm>
#include <vector>

namespace {

// Opaque black: a canvas shows nothing of a pixel whose fourth byte is 0.
constexpr uint32_t kUnpainted = 0xFF000000u;

struct PageWindow {
    bool live = false;
    int width = 0, height = 0;  // the client size the layer was last told, 0 x 0 while minimised
    std::vector<uint32_t> rgba;
};

PageWindow g_window;

void Resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == g_window.width && height == g_window.height && !g_window.rgba.empty())
        return;
    g_window.width = width;
    g_window.height = height;
    g_window.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kUnpainted);
}

}  // namespace

namespace webhost {

// The layer is told of every size through ClientSized events; the surface follows what it was told.
void WindowSized(int width, int height, host::Placement placement)
{
    if (!g_window.live)
        return;
    if (placement == host::Placement::Minimized)
        Resize(0, 0);
    else
        Resize(width, height);
}

}  // namespace webhost

namespace host {

WindowId CreateWindow(const WindowDesc& desc, std::string& reason)
{
    if (g_window.live) {
        reason = "a page has one window";
        return 0;
    }
    std::vector<uint32_t> icon;
    if (desc.icon != nullptr && desc.iconWidth > 0 && desc.iconHeight > 0) {
        icon.resize(static_cast<size_t>(desc.iconWidth) * desc.iconHeight);
        // 0xAARRGGBB to the bytes R, G, B, A.
        for (size_t i = 0; i < icon.size(); ++i) {
            uint32_t p = desc.icon[i];
            icon[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
        }
    }
    bool minimized = desc.placement == Placement::Minimized;
    zorva_page_create_window(desc.title ? desc.title : "", reinterpret_cast<const uint8_t*>(icon.data()),
                             icon.empty() ? 0 : desc.iconWidth, icon.empty() ? 0 : desc.iconHeight,
                             minimized ? 0 : desc.clientWidth, minimized ? 0 : desc.clientHeight, minimized,
                             desc.visible);
    g_window.live = true;
    if (minimized)
        Resize(0, 0);
    else
        Resize(desc.clientWidth, desc.clientHeight);
    return webhost::kPageWindow;
}

void DestroyWindow(WindowId window)
{
    if (window != webhost::kPageWindow || !g_window.live)
        return;
    zorva_page_destroy_window();
    g_window = PageWindow{};
}

void SetVisible(WindowId window, bool visible)
{
    if (window != webhost::kPageWindow || !g_window.live)
        return;
    zorva_page_set_visible(visible);
}

// A page cannot be resized, maximised or minimised by its program: the layer hears what the page is instead.
void SetPlacement(WindowId window, Placement, int, int)
{
    if (window == webhost::kPageWindow && g_window.live)
        zorva_page_report_size();
}

void SetClientSize(WindowId window, int, int)
{
    if (window == webhost::kPageWindow && g_window.live)
        zorva_page_report_size();
}

Surface WindowSurface(WindowId window)
{
    if (window != webhost::kPageWindow || !g_window.live || g_window.rgba.empty())
        return Surface{nullptr, 0, 0, 0};
    return Surface{g_window.rgba.data(), g_window.width, g_window.height, g_window.width * 4, PixelOrder::Rgba};
}

void Present(WindowId window, const Rect& drawn)
{
    if (window != webhost::kPageWindow || !g_window.live || g_window.rgba.empty())
        return;
    zorva_page_put(reinterpret_cast<const uint8_t*>(g_window.rgba.data()), g_window.width, g_window.height, drawn.x,
                   drawn.y, drawn.width, drawn.height);
}

}  // namespace host
