// The page's one window: the surface the layer draws into, and presenting it on the canvas.
//
// The layer draws 32-bit XRGB; a canvas takes RGBA bytes. Present converts in wasm only what the layer says
// it drew, into a copy of what the canvas shows, and hands the page that rectangle, so the page runs no
// per-pixel JavaScript and a tick uploads only what changed.
#include "host/web/page.h"

#include <wasm_simd128.h>

#include <algorithm>
#include <vector>

namespace {

struct PageWindow {
    bool live = false;
    int width = 0, height = 0;  // the client size the layer was last told, 0 x 0 while minimised
    std::vector<uint32_t> xrgb;
    std::vector<uint32_t> rgba;  // what the canvas shows
};

PageWindow g_window;

void Resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == g_window.width && height == g_window.height && !g_window.xrgb.empty())
        return;
    g_window.width = width;
    g_window.height = height;
    size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    g_window.xrgb.assign(pixels, 0);
    g_window.rgba.assign(pixels, 0);
}

// 0x00RRGGBB to the bytes R, G, B, 255 (0xFFBBGGRR read little-endian), four pixels at a time.
void Convert(const uint32_t* xrgb, uint32_t* rgba, int count)
{
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        v128_t p = wasm_v128_load(xrgb + x);
        wasm_v128_store(
            rgba + x,
            wasm_v128_or(wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15), opaque));
    }
    for (; x < count; ++x) {
        uint32_t p = xrgb[x];
        rgba[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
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
    if (window != webhost::kPageWindow || !g_window.live || g_window.xrgb.empty())
        return Surface{nullptr, 0, 0, 0};
    return Surface{g_window.xrgb.data(), g_window.width, g_window.height, g_window.width * 4};
}

void Present(WindowId window, const Rect& drawn)
{
    if (window != webhost::kPageWindow || !g_window.live || g_window.xrgb.empty())
        return;
    int width = g_window.width;
    for (int y = drawn.y; y < drawn.y + drawn.height; ++y) {
        size_t row = static_cast<size_t>(y) * width + drawn.x;
        Convert(&g_window.xrgb[row], &g_window.rgba[row], drawn.width);
    }
    zorva_page_put(reinterpret_cast<const uint8_t*>(g_window.rgba.data()), width, g_window.height, drawn.x, drawn.y,
                   drawn.width, drawn.height);
}

}  // namespace host
