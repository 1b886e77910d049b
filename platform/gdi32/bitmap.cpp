// gdi32 bitmaps: CreateBitmap, CreateCompatibleBitmap, and the layer's own GdiCreateBitmap and GdiBitmapBits.
//
// Two forms only: 32-bit XRGB colour and 1-bit monochrome (see gdi_internal.h). A new bitmap is black. A
// width or height of zero gives the stock 1x1 monochrome bitmap; a negative one, another bit count, or a
// bitmap of more than 2 GiB gives none.
#include "gdi32/raster.h"

#include <cstring>

namespace {

constexpr int64_t kMaxBitmapBytes = 0x7FFFFFFF;

uint32_t NewBitmap(int width, int height, int bitsPerPixel)
{
    GdiObject object;
    object.kind = GdiKind::Bitmap;
    if (!GdiAllocateBitmap(object.bitmap, width, height, bitsPerPixel))
        return 0;
    return GdiAdd(std::move(object));
}

}  // namespace

bool GdiAllocateBitmap(GdiBitmap& bitmap, int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || (bitsPerPixel != 1 && bitsPerPixel != 32))
        return false;
    int64_t pitch = bitsPerPixel == 32 ? int64_t{width} * 4 : (int64_t{width} + 31) / 32 * 4;
    if (pitch > kMaxBitmapBytes / height)
        return false;
    int64_t bytes = pitch * height;
    if (!bitmap.bits.Allocate(static_cast<size_t>(bytes)))
        return false;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = bitsPerPixel;
    bitmap.pitch = static_cast<int>(pitch);
    return true;
}

HBITMAP GdiCreateBitmap(int width, int height, int bitsPerPixel)
{
    return HandleOf<HBITMAP>(NewBitmap(width, height, bitsPerPixel));
}

bool GdiBitmapBits(HBITMAP hbm, GdiPixels& out)
{
    GdiObject* object = GdiFind(HandleValue(hbm));
    if (!object || object->kind != GdiKind::Bitmap || object->stock)
        return false;  // the stock bitmap is shared: nobody writes it
    out = GdiBitmapPixels(HandleValue(hbm), GdiUse::HandOut);
    return true;
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    if (nWidth == 0 || nHeight == 0)
        return HandleOf<HBITMAP>(GdiStockBitmap());
    if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 32))
        return nullptr;
    uint32_t handle = NewBitmap(nWidth, nHeight, static_cast<int>(nBitCount));
    if (handle && lpBits) {
        const GdiPixels to = GdiBitmapPixels(handle, GdiUse::HandOut);
        // The caller's rows are word-aligned, ours are 4-byte aligned.
        size_t rowBytes = (static_cast<size_t>(nWidth) * nBitCount + 15) / 16 * 2;
        size_t usedBytes = (static_cast<size_t>(nWidth) * nBitCount + 7) / 8;
        const uint8_t* from = static_cast<const uint8_t*>(lpBits);
        for (int y = 0; y < nHeight; ++y)
            std::memcpy(to.bits + static_cast<size_t>(y) * to.pitch, from + y * rowBytes, usedBytes);
    }
    return HandleOf<HBITMAP>(handle);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    if (cx == 0 || cy == 0)
        return HandleOf<HBITMAP>(GdiStockBitmap());
    GdiDc* dc = GdiFindDc(HandleValue(hdc));
    if (!dc)
        return nullptr;
    // A memory DC is as deep as the bitmap it holds: monochrome while it holds its default one.
    int bitsPerPixel = dc->memory ? GdiFindBitmap(dc->bitmap)->bitsPerPixel : 32;
    return HandleOf<HBITMAP>(NewBitmap(cx, cy, bitsPerPixel));
}
