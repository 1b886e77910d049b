// gdi32's deferred fills (raster.h): a colour bitmap painted whole with one value keeps the value, not the
// pixels, until they are wanted. A frame that whitens its back buffer and then covers it with a copy never
// writes the white.
//
// Limits: colour bitmaps in memory DCs only; a monochrome bitmap or a window surface is always drawn at once.
#include "gdi32/raster.h"

namespace {

uint32_t* Row(GdiBitmap& bitmap, int y)
{
    return bitmap.bits.data() + static_cast<size_t>(y) * (bitmap.stride / 4);
}

// Writes the value to every pixel outside the rectangle, which the caller is about to overwrite.
void SettleOutside(GdiBitmap& bitmap, int x, int y, int width, int height)
{
    const uint32_t value = bitmap.uniformPixel;
    const size_t rowPixels = static_cast<size_t>(bitmap.width);
    GdiFillRun(Row(bitmap, 0), rowPixels * y, value);
    for (int row = y; row < y + height; ++row) {
        GdiFillRun(Row(bitmap, row), static_cast<size_t>(x), value);
        GdiFillRun(Row(bitmap, row) + x + width, rowPixels - x - width, value);
    }
    GdiFillRun(Row(bitmap, y + height), rowPixels * (bitmap.height - y - height), value);
    bitmap.uniform = false;
}

}  // namespace

void GdiSettle(GdiBitmap& bitmap)
{
    if (bitmap.uniform)
        SettleOutside(bitmap, 0, 0, 0, 0);
}

bool GdiDeferFill(GdiBitmap& bitmap, const GdiBlit& blit)
{
    const bool readsDestination = GdiRopUsesDestination(blit.rop3);
    const bool whole = blit.dstX == 0 && blit.dstY == 0 && blit.width == bitmap.width && blit.height == bitmap.height;
    if (whole && !readsDestination && !blit.src.bits && bitmap.bitsPerPixel == 32 && GdiFastPaths()) {
        bitmap.uniform = true;
        bitmap.uniformPixel = GdiApplyRop(blit.rop3, blit.pattern, 0, 0);
        return true;
    }
    if (!bitmap.uniform)
        return false;
    if (readsDestination)
        GdiSettle(bitmap);
    else
        SettleOutside(bitmap, blit.dstX, blit.dstY, blit.width, blit.height);
    bitmap.uniform = false;
    return false;
}
