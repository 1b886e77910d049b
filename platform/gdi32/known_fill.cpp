// What a bitmap knows of its own pixels (raster.h): the value of its last whole fill and the bounds of what
// was drawn on it since. A frame whitens its whole back buffer every tick but draws on only part of it, so
// the whitening writes only that part; every fill is still finished when the call returns.
//
// Limits: the bounds are one rectangle, the union of everything drawn; the knowledge is dropped when the
// pixels are handed out (GdiBitmapBits), since the caller may write them.
#include "gdi32/raster.h"

#include <algorithm>

namespace {

bool Covers(const GdiBlit& blit, const RECT& r)
{
    return blit.dstX <= r.left && blit.dstY <= r.top && blit.dstX + blit.width >= r.right &&
           blit.dstY + blit.height >= r.bottom;
}

bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

void GdiTouch(GdiBitmap& bitmap, int x, int y, int width, int height)
{
    RECT& drawn = bitmap.drawn;
    if (Empty(drawn)) {
        drawn = RECT{x, y, x + width, y + height};
        return;
    }
    drawn.left = std::min<LONG>(drawn.left, x);
    drawn.top = std::min<LONG>(drawn.top, y);
    drawn.right = std::max<LONG>(drawn.right, x + width);
    drawn.bottom = std::max<LONG>(drawn.bottom, y + height);
}

void GdiForgetFill(GdiBitmap& bitmap)
{
    bitmap.fillKnown = false;
}

bool GdiBeforeDrawing(GdiBitmap& bitmap, GdiBlit& blit)
{
    const bool fill = !blit.src.bits && !GdiRopUsesDestination(blit.rop3);
    if (!fill) {
        GdiTouch(bitmap, blit.dstX, blit.dstY, blit.width, blit.height);
        return true;
    }
    const uint32_t value = GdiApplyRop(blit.rop3, blit.pattern, 0, 0);
    const bool whole = Covers(blit, RECT{0, 0, bitmap.width, bitmap.height});
    if (bitmap.fillKnown && value == bitmap.fillPixel && GdiFastPaths()) {
        // Outside the drawn bounds the pixels hold the value already.
        const RECT& drawn = bitmap.drawn;
        const int left = std::max<int>(blit.dstX, drawn.left), top = std::max<int>(blit.dstY, drawn.top);
        const int right = std::min<int>(blit.dstX + blit.width, drawn.right);
        const int bottom = std::min<int>(blit.dstY + blit.height, drawn.bottom);
        if (Covers(blit, drawn))
            bitmap.drawn = RECT{};
        if (right <= left || bottom <= top)
            return false;
        blit.dstX = left;
        blit.dstY = top;
        blit.width = right - left;
        blit.height = bottom - top;
        return true;
    }
    if (whole) {
        bitmap.fillKnown = true;
        bitmap.fillPixel = value;
        bitmap.drawn = RECT{};
        return true;
    }
    GdiTouch(bitmap, blit.dstX, blit.dstY, blit.width, blit.height);
    return true;
}
