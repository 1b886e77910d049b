// gdi32 GetPixel and SetPixel. A monochrome pixel reads as black or white and is set to the nearer of the
// two; outside the DC's pixels both give CLR_INVALID.
#include "gdi32/raster.h"

namespace {

bool Inside(const GdiPixels& pixels, int x, int y)
{
    return pixels.bits && x >= 0 && y >= 0 && x < pixels.width && y < pixels.height;
}

}  // namespace

COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    GdiDc* dc = GdiFindDc(HandleValue(hdc));
    if (!dc)
        return CLR_INVALID;
    GdiPixels pixels = GdiDcPixels(*dc, GdiUse::Read);
    if (!Inside(pixels, x, y))
        return CLR_INVALID;
    const uint32_t value = GdiReadPixel(pixels, x, y);
    if (pixels.bitsPerPixel == 1)
        return value ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return GdiColorFromPixel(value & 0x00FFFFFF);
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    GdiDc* dc = GdiFindDc(HandleValue(hdc));
    if (!dc)
        return CLR_INVALID;
    GdiPixels pixels = GdiDcPixels(*dc, GdiUse::Draw);
    if (!Inside(pixels, x, y))
        return CLR_INVALID;
    color &= 0x00FFFFFF;
    if (dc->memory)
        GdiTouch(GdiFindBitmap(dc->bitmap)->fill, x, y, 1, 1);
    if (pixels.bitsPerPixel == 1) {
        const bool white = GdiMonoFromColor(color);
        GdiWritePixel(pixels, x, y, white ? ~0u : 0u);
        color = white ? RGB(255, 255, 255) : RGB(0, 0, 0);
    } else {
        GdiWritePixel(pixels, x, y, GdiPixelFromColor(color));
    }
    if (dc->drawn)
        dc->drawn(dc->context, RECT{x, y, x + 1, y + 1});
    return color;
}
