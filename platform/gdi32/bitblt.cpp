// gdi32 BitBlt and PatBlt: handle checks, clipping on both sides, and the colours an operation takes from
// its DCs; the pixels themselves are the raster engine's (raster.h).
//
// Clipping: a destination pixel changes only if it lies inside the destination and its source pixel inside
// the source, so a source wholly outside its bitmap changes nothing and still succeeds. A negative extent
// spans leftwards (upwards) from the given point on both sides. Every operation code is accepted, its
// ternary part (bits 16 to 23) is what counts. An operation that needs the pattern draws nothing while the
// null brush is selected.
#include "gdi32/raster.h"

#include <algorithm>

namespace {

// Trims the rectangle (x, y, w, h) to [0, limitW) x [0, limitH), moving (ox, oy), the matching corner on the
// other side, along with it.
void Clip(int64_t& x, int64_t& y, int64_t& ox, int64_t& oy, int64_t& w, int64_t& h, int64_t limitW, int64_t limitH)
{
    if (x < 0) {
        w += x;
        ox -= x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        oy -= y;
        y = 0;
    }
    w = std::min(w, limitW - x);
    h = std::min(h, limitH - y);
}

// A DC's pixels for clipping: a memory DC's bitmap's size and form, its bits not had yet (they may have
// layers to carry out, which the blit itself may make pointless); a surface's pixels.
GdiPixels Shape(const GdiDc& dc, bool drawing)
{
    if (!dc.memory)
        return GdiDcPixels(dc, GdiUse::Read);
    const GdiBitmap& bitmap = *GdiFindBitmap(dc.bitmap);
    if (drawing && dc.bitmap == GdiStockBitmap())
        return GdiPixels{nullptr, 0, 0, 0, 1};
    return GdiPixels{nullptr, bitmap.width, bitmap.height, bitmap.pitch, bitmap.bitsPerPixel};
}

// The blit carried out on pixels had through the gate, where the layers did not take it.
void Carry(GdiBlit& blit, uint32_t srcBitmap)
{
    if (srcBitmap)
        blit.src = GdiBitmapPixels(srcBitmap, GdiUse::Read);
    GdiRasterize(blit);
}

// Tells the surface's owner of what changed.
void DrawOnSurface(GdiDc& dst, GdiBlit& blit, uint32_t srcBitmap)
{
    if (!GdiDeferLayer(blit, 0, srcBitmap))
        Carry(blit, srcBitmap);
    if (dst.drawn)
        dst.drawn(dst.context, RECT{blit.dstX, blit.dstY, blit.dstX + blit.width, blit.dstY + blit.height});
}

BOOL Blt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    GdiDc* dst = GdiFindDc(HandleValue(hdc));
    if (!dst)
        return FALSE;
    GdiBlit blit;
    blit.rop3 = static_cast<uint8_t>(rop >> 16);
    GdiDc* src = nullptr;
    if (GdiRopUsesSource(blit.rop3)) {
        src = GdiFindDc(HandleValue(hdcSrc));
        if (!src)
            return FALSE;
    }
    int64_t dx = x, dy = y, sx = x1, sy = y1, w = cx, h = cy;
    if (w < 0) {
        dx += w;
        sx += w;
        w = -w;
    }
    if (h < 0) {
        dy += h;
        sy += h;
        h = -h;
    }
    blit.dst = Shape(*dst, true);
    Clip(dx, dy, sx, sy, w, h, blit.dst.width, blit.dst.height);
    if (src) {
        blit.src = Shape(*src, false);
        Clip(sx, sy, dx, dy, w, h, blit.src.width, blit.src.height);
    }
    if (GdiRopUsesPattern(blit.rop3)) {
        const GdiBrush& brush = *GdiFindBrush(dst->brush);
        if (brush.hollow)
            return TRUE;
        if (blit.dst.bitsPerPixel == 1)
            blit.pattern = GdiMonoFromColor(brush.color) ? ~0u : 0u;
        else
            blit.pattern = GdiPixelFromColor(brush.color);
    }
    if (w <= 0 || h <= 0)
        return TRUE;

    blit.dstShown = !dst->memory;
    blit.textPixel = GdiPixelFromColor(dst->textColor);
    blit.bkPixel = GdiPixelFromColor(dst->bkColor);
    if (src)
        blit.srcBkPixel = GdiPixelFromColor(src->bkColor);
    blit.dstX = static_cast<int>(dx);
    blit.dstY = static_cast<int>(dy);
    blit.srcX = static_cast<int>(sx);
    blit.srcY = static_cast<int>(sy);
    blit.width = static_cast<int>(w);
    blit.height = static_cast<int>(h);
    const uint32_t srcBitmap = src && src->memory ? src->bitmap : 0;
    if (dst->memory) {
        if (GdiDeferLayer(blit, dst->bitmap, srcBitmap))
            return TRUE;
        blit.dst = GdiBitmapPixels(dst->bitmap, GdiUse::Draw);
        if (GdiBeforeDrawing(*GdiFindBitmap(dst->bitmap), blit))
            Carry(blit, srcBitmap);
        return TRUE;
    }
    DrawOnSurface(*dst, blit, srcBitmap);
    return TRUE;
}

}  // namespace

GdiPixels GdiDcPixels(const GdiDc& dc, GdiUse use)
{
    if (dc.memory)
        return GdiBitmapPixels(dc.bitmap, use);
    GdiPixels surface = dc.fetch(dc.context);
    if (!surface.bits || surface.width <= 0 || surface.height <= 0)
        return GdiPixels{};
    surface.bitsPerPixel = 32;
    return surface;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    return Blt(hdc, x, y, cx, cy, hdcSrc, x1, y1, rop);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    if (GdiRopUsesSource(static_cast<uint8_t>(rop >> 16)))
        return FALSE;
    return Blt(hdc, x, y, w, h, nullptr, 0, 0, rop);
}
