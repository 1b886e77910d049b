// The fill a bitmap remembers of its own pixels (raster.h): the value of its last fill of all of them and the
// bounds of what was drawn since. A frame whitens its whole back buffer every tick but draws on only part of
// it, so the whitening writes only that part. Every fill is still finished when the call returns.
//
// Limits: the bounds are one rectangle; a fill shrinks them only by whole bands across them; the fill is
// forgotten when the bitmap's pixels are handed out (GdiBitmapBits), since the caller may write them.
#include "gdi32/raster.h"

#include <algorithm>

namespace {

bool g_bitmapFills = true;

bool Covers(const GdiBlit& blit, const RECT& r)
{
    return blit.dstX <= r.left && blit.dstY <= r.top && blit.dstX + blit.width >= r.right &&
           blit.dstY + blit.height >= r.bottom;
}

bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// A fill of the remembered value over a band across the whole width of the drawn bounds, at their top or
// bottom, leaves the bounds smaller.
void Shrink(RECT& drawn, const GdiBlit& fill)
{
    const int top = fill.dstY, bottom = fill.dstY + fill.height;
    if (fill.dstX > drawn.left || fill.dstX + fill.width < drawn.right)
        return;
    if (top <= drawn.top && bottom > drawn.top)
        drawn.top = std::min<LONG>(bottom, drawn.bottom);
    if (bottom >= drawn.bottom && top < drawn.bottom)
        drawn.bottom = std::max<LONG>(top, drawn.top);
    if (Empty(drawn))
        drawn = RECT{};
}

}  // namespace

void GdiTouch(GdiRememberedFill& fill, int x, int y, int width, int height)
{
    RECT& drawn = fill.drawn;
    if (Empty(drawn)) {
        drawn = RECT{x, y, x + width, y + height};
        return;
    }
    drawn.left = std::min<LONG>(drawn.left, x);
    drawn.top = std::min<LONG>(drawn.top, y);
    drawn.right = std::max<LONG>(drawn.right, x + width);
    drawn.bottom = std::max<LONG>(drawn.bottom, y + height);
}

bool GdiBeforeDrawing(GdiBitmap& bitmap, GdiBlit& blit)
{
    GdiRememberedFill& fill = bitmap.fill;
    const bool filling = !GdiRopUsesSource(blit.rop3) && !GdiRopUsesDestination(blit.rop3);
    if (!filling) {
        GdiTouch(fill, blit.dstX, blit.dstY, blit.width, blit.height);
        return true;
    }
    const uint32_t value = GdiApplyRop(blit.rop3, blit.pattern, 0, 0);
    if (fill.remembered && value == fill.pixel && g_bitmapFills && GdiFastPaths()) {
        // Outside the drawn bounds the pixels hold the value already.
        const RECT drawn = fill.drawn;
        const int left = std::max<int>(blit.dstX, drawn.left), top = std::max<int>(blit.dstY, drawn.top);
        const int right = std::min<int>(blit.dstX + blit.width, drawn.right);
        const int bottom = std::min<int>(blit.dstY + blit.height, drawn.bottom);
        if (Covers(blit, drawn))
            fill.drawn = RECT{};
        else
            Shrink(fill.drawn, blit);
        if (right <= left || bottom <= top)
            return false;
        blit.dstX = left;
        blit.dstY = top;
        blit.width = right - left;
        blit.height = bottom - top;
        return true;
    }
    if (Covers(blit, RECT{0, 0, bitmap.width, bitmap.height})) {
        fill.remembered = true;
        fill.pixel = value;
        fill.drawn = RECT{};
        return true;
    }
    GdiTouch(fill, blit.dstX, blit.dstY, blit.width, blit.height);
    return true;
}

void GdiSetBitmapFills(bool enabled)
{
    g_bitmapFills = enabled;
}

bool GdiBitmapFills()
{
    return g_bitmapFills;
}
