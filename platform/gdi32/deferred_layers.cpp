// gdi32's deferred layers (raster.h): the operations that build a frame in a back buffer are kept, then
// carried out a row at a time, each row finished while it is in the first-level cache, straight onto the
// window surface when the frame is shown. The back buffer's own pixels are written only when something
// wants them.
//
// Limits: colour bitmaps only; the layers are a copy from another memory bitmap and up to two more
// operations from memory bitmaps other than the one they build, inside the copy's rectangle; anything else
// writes them out and is drawn as usual.
#include "gdi32/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxLayers = 3;
constexpr uint8_t kSrcCopy = SRCCOPY >> 16;
constexpr size_t kStreamFrom = 256 * 1024;  // as for a plain copy onto a surface

struct Layers {
    uint32_t target = 0;  // the bitmap they build; 0 when none are pending
    int count = 0;
    GdiBlit blits[kMaxLayers];  // the first covers `area`, the others lie inside it
    RECT area{};
    std::vector<uint32_t> row;  // one row on its way to a surface
};

Layers g_layers;
bool g_deferLayers = true;

RECT RectOf(const GdiBlit& blit)
{
    return RECT{blit.dstX, blit.dstY, blit.dstX + blit.width, blit.dstY + blit.height};
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Target row `y`, columns [left, right) inside the layers' area, evaluated onto `out` from (outX, outY).
void Evaluate(const GdiPixels& out, int outX, int outY, int y, int left, int right)
{
    for (int i = 0; i < g_layers.count; ++i) {
        GdiBlit blit = g_layers.blits[i];
        const RECT r = RectOf(blit);
        const int from = std::max<int>(left, r.left), to = std::min<int>(right, r.right);
        if (y < r.top || y >= r.bottom || to <= from)
            continue;
        blit.srcX += from - r.left;
        blit.srcY += y - r.top;
        blit.dst = out;
        blit.dstX = outX + from - left;
        blit.dstY = outY;
        blit.width = to - from;
        blit.height = 1;
        GdiRasterize(blit);
    }
}

void Forget()
{
    g_layers.target = 0;
    g_layers.count = 0;
}

// A copy of the target onto a window surface: the layers' rows evaluated, the rest of the target's own
// pixels, a row at a time through a row buffer.
void Show(const GdiBlit& present)
{
    const size_t rowBytes = static_cast<size_t>(present.width) * 4;
    if (g_layers.row.size() < static_cast<size_t>(present.width))
        g_layers.row.resize(static_cast<size_t>(present.width));
    GdiPixels row;
    row.bits = reinterpret_cast<uint8_t*>(g_layers.row.data());
    row.width = present.width;
    row.height = 1;
    row.stride = static_cast<int>(rowBytes);
    const RECT& area = g_layers.area;
    const int left = present.srcX, right = present.srcX + present.width;
    const int from = std::max<int>(left, area.left), to = std::min<int>(right, area.right);
    const bool stream = rowBytes * present.height >= kStreamFrom;
    for (int r = 0; r < present.height; ++r) {
        const int y = present.srcY + r;
        const uint8_t* own =
            present.src.bits + static_cast<size_t>(y) * present.src.stride + static_cast<size_t>(left) * 4;
        const uint8_t* shown = own;
        if (y >= area.top && y < area.bottom && from < to) {
            std::memcpy(row.bits, own, static_cast<size_t>(from - left) * 4);
            std::memcpy(row.bits + static_cast<size_t>(to - left) * 4, own + static_cast<size_t>(to - left) * 4,
                        static_cast<size_t>(right - to) * 4);
            Evaluate(row, from - left, 0, y, from, to);
            shown = row.bits;
        }
        uint8_t* at = present.dst.bits + static_cast<size_t>(present.dstY + r) * present.dst.stride +
                      static_cast<size_t>(present.dstX) * 4;
        if (stream)
            GdiStreamRow(at, shown, rowBytes);
        else
            std::memcpy(at, shown, rowBytes);
    }
    if (stream)
        GdiStreamed();
}

}  // namespace

void GdiSettleLayers()
{
    if (!g_layers.target)
        return;
    const GdiPixels target = g_layers.blits[0].dst;
    const RECT& area = g_layers.area;
    for (int y = area.top; y < area.bottom; ++y)
        Evaluate(target, area.left, y, y, area.left, area.right);
    GdiTouch(GdiFindBitmap(g_layers.target)->fill, area.left, area.top, area.right - area.left, area.bottom - area.top);
    Forget();
}

bool GdiDeferLayer(const GdiBlit& blit, uint32_t dstBitmap, uint32_t srcBitmap)
{
    if (!GdiFastPaths() || !g_deferLayers) {
        GdiSettleLayers();
        return false;
    }
    if (!dstBitmap && !srcBitmap)
        return false;  // changes no bitmap and reads none
    GdiBitmap* target = dstBitmap ? GdiFindBitmap(dstBitmap) : nullptr;
    const bool colour = target && target->bitsPerPixel == 32 && blit.dst.bits;
    const bool fromOther = blit.src.bits && srcBitmap && srcBitmap != dstBitmap;
    const bool pendingHere = g_layers.target && dstBitmap == g_layers.target;
    const RECT rect = RectOf(blit);

    if (colour && fromOther && !GdiRopUsesDestination(blit.rop3)) {
        if (!pendingHere || !Inside(g_layers.area, rect))
            GdiSettleLayers();  // not all overwritten; or another bitmap's, which may be this one's source
        g_layers.target = dstBitmap;
        g_layers.count = 1;
        g_layers.blits[0] = blit;
        g_layers.area = rect;
        return true;
    }
    if (pendingHere && colour && fromOther && g_layers.count < kMaxLayers && Inside(rect, g_layers.area)) {
        g_layers.blits[g_layers.count++] = blit;
        return true;
    }
    if (g_layers.target && srcBitmap == g_layers.target && !dstBitmap && blit.rop3 == kSrcCopy &&
        blit.dst.bitsPerPixel == 32) {
        Show(blit);
        return true;
    }
    if (pendingHere && colour && !blit.src.bits && !GdiRopUsesDestination(blit.rop3) && Inside(g_layers.area, rect)) {
        Forget();  // painted over
        return false;
    }
    GdiSettleLayers();
    return false;
}

bool GdiLayersArea(uint32_t bitmap, RECT& area)
{
    if (!bitmap || g_layers.target != bitmap)
        return false;
    area = g_layers.area;
    return true;
}

uint32_t GdiLayersTarget()
{
    return g_layers.target;
}

void GdiSetDeferredLayers(bool enabled)
{
    g_deferLayers = enabled;
}

bool GdiDeferredLayers()
{
    return g_deferLayers;
}
