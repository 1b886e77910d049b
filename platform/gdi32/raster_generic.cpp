// The generic raster path: every operation, every pair of forms, one pixel at a time. Slow and plainly
// right; the fast paths are measured against it.
#include "gdi32/raster.h"

namespace {

uint32_t SourceInDestinationForm(const GdiBlit& blit, uint32_t s)
{
    if (blit.src.bitsPerPixel == blit.dst.bitsPerPixel)
        return s;
    if (blit.src.bitsPerPixel == 1)
        return s ? blit.bkPixel : blit.textPixel;
    return (s & 0x00FFFFFF) == blit.srcBkPixel ? ~0u : 0u;
}

}  // namespace

void GdiRasterizeGeneric(const GdiBlit& blit)
{
    bool hasSource = blit.src.bits != nullptr;
    // Within one buffer, walk away from the overlap so no source pixel is overwritten before it is read.
    bool backwards = hasSource && blit.src.bits == blit.dst.bits &&
                     (blit.dstY > blit.srcY || (blit.dstY == blit.srcY && blit.dstX > blit.srcX));
    for (int i = 0; i < blit.height; ++i) {
        int row = backwards ? blit.height - 1 - i : i;
        for (int j = 0; j < blit.width; ++j) {
            int column = backwards ? blit.width - 1 - j : j;
            uint32_t s = 0;
            if (hasSource)
                s = SourceInDestinationForm(blit, GdiReadPixel(blit.src, blit.srcX + column, blit.srcY + row));
            uint32_t d = blit.dstBefore.bits
                             ? GdiReadPixel(blit.dstBefore, blit.dstBeforeX + column, blit.dstBeforeY + row)
                             : GdiReadPixel(blit.dst, blit.dstX + column, blit.dstY + row);
            GdiWritePixel(blit.dst, blit.dstX + column, blit.dstY + row, GdiApplyRop(blit.rop3, blit.pattern, s, d));
        }
    }
}
