// gdi32's deferred layers (raster.h): the whole-bitmap operations that build a frame in a back buffer are
// kept, then carried out a row at a time, each row finished while it is in the first-level cache, straight
// onto the window surface when the frame is shown. The back buffer's own pixels are written only when
// something wants them.
//
// Limits: colour bitmaps only; the layers are whole-bitmap operations from memory bitmaps other than the one
// they build; anything else writes them out and is drawn as usual.
#include "gdi32/raster.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kMaxLayers = 3;
constexpr uint8_t kSrcCopy = SRCCOPY >> 16;
constexpr size_t kStreamFrom = 256 * 1024;  // as for a plain copy onto a surface

struct Layers {
    uint32_t target = 0;  // the bitmap they build; 0 when none are pending
    int count = 0;
    GdiBlit blits[kMaxLayers];  // each over the whole target
    std::vector<uint32_t> row;  // one evaluated row on its way to a surface
};

Layers g_layers;
bool g_deferLayers = true;

bool Whole(const GdiBlit& blit, const GdiBitmap& bitmap)
{
    return blit.dstX == 0 && blit.dstY == 0 && blit.width == bitmap.width && blit.height == bitmap.height;
}

// Rows [0, height) of the layers, evaluated for the target rectangle at (x, y) onto `out`'s rows from
// (outX, outY) on.
void Evaluate(const GdiPixels& out, int outX, int outY, int x, int y, int width, int row)
{
    for (int i = 0; i < g_layers.count; ++i) {
        GdiBlit blit = g_layers.blits[i];
        blit.dst = out;
        blit.dstX = outX;
        blit.dstY = outY;
        blit.srcX += x;
        blit.srcY += y + row;
        blit.width = width;
        blit.height = 1;
        GdiRasterize(blit);
    }
}

// The layers onto a window surface, a row at a time through a row buffer.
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
    const bool stream = rowBytes * present.height >= kStreamFrom;
    for (int r = 0; r < present.height; ++r) {
        Evaluate(row, 0, 0, present.srcX, present.srcY, present.width, r);
        uint8_t* to = present.dst.bits + static_cast<size_t>(present.dstY + r) * present.dst.stride +
                      static_cast<size_t>(present.dstX) * 4;
        if (stream)
            GdiStreamRow(to, row.bits, rowBytes);
        else
            std::memcpy(to, row.bits, rowBytes);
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
    for (int r = 0; r < target.height; ++r)
        Evaluate(target, 0, r, 0, 0, target.width, r);
    GdiTouch(*GdiFindBitmap(g_layers.target), 0, 0, target.width, target.height);
    g_layers = Layers{0, 0, {}, std::move(g_layers.row)};
}

bool GdiDeferLayer(const GdiBlit& blit, uint32_t dstBitmap, uint32_t srcBitmap)
{
    if (!GdiFastPaths() || !g_deferLayers) {
        GdiSettleLayers();
        return false;
    }
    GdiBitmap* target = dstBitmap ? GdiFindBitmap(dstBitmap) : nullptr;
    const bool whole = target && target->bitsPerPixel == 32 && blit.dst.bits && Whole(blit, *target);
    const bool fromOther = blit.src.bits && srcBitmap && srcBitmap != dstBitmap;

    if (whole && fromOther && !GdiRopUsesDestination(blit.rop3)) {
        if (g_layers.target != dstBitmap)
            GdiSettleLayers();  // another bitmap's, which may be this one's source
        g_layers.target = dstBitmap;
        g_layers.count = 1;
        g_layers.blits[0] = blit;
        return true;
    }
    if (g_layers.target && dstBitmap == g_layers.target && whole && fromOther && g_layers.count < kMaxLayers) {
        g_layers.blits[g_layers.count++] = blit;
        return true;
    }
    if (g_layers.target && srcBitmap == g_layers.target && !dstBitmap && blit.rop3 == kSrcCopy &&
        blit.dst.bitsPerPixel == 32) {
        Show(blit);
        return true;
    }
    if (g_layers.target && dstBitmap == g_layers.target && whole && !blit.src.bits &&
        !GdiRopUsesDestination(blit.rop3)) {
        g_layers = Layers{0, 0, {}, std::move(g_layers.row)};  // painted over whole
        return false;
    }
    GdiSettleLayers();
    return false;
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
