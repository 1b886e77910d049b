// gdi32's DIB loading: GdiBitmapFromPackedDib, a packed DIB into a bitmap of the layer's own forms.
//
// Decoded once, at load: colour pictures into 32-bit XRGB, a black-and-white 1-bit picture into a monochrome
// bitmap. What the decoder accepts and rejects is in dib_decode.h; a rejected DIB gives a null bitmap.
#include "formats/dib_decode.h"
#include "gdi32/gdi_internal.h"

HBITMAP GdiBitmapFromPackedDib(const void* data, size_t size)
{
    DibLayout layout;
    if (!ParsePackedDib(data, size, layout))
        return nullptr;
    HBITMAP hbm = GdiCreateBitmap(layout.width, layout.height, layout.form == DibForm::Monochrome ? 1 : 32);
    GdiPixels bits;
    if (!hbm || !GdiBitmapBits(hbm, bits)) {
        DeleteObject(hbm);
        return nullptr;
    }
    DecodeDibRows(layout, bits.bits, static_cast<size_t>(bits.pitch));
    return hbm;
}
