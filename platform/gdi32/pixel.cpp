// gdi32 GetPixel and SetPixel. A monochrome pixel reads as black or white and is set to the nearer of the
// two; outside the DC's pixels both give CLR_INVALID.
#include "gdi32/raster.h"

#include <cstring>

namespace {

bool Inside(const GdiPixels& pixels, int x, int y)
{
    return pixels.bits && x >= 0 && y >= 0 && x < pixels.width && y < pixels.height;
}

uint8_t* PixelAddress(const GdiPixels& pixels, int x, int y)
{
    size_t column = pixels.bitsPerPixel == 32 ? static_cast<size_t>(x) * 4 : static_cast<size_t>(x) >> 3;
    return pixels.bits + static_cast<size_t>(y) * pixels.stride + column;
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
    const uint8_t* at = PixelAddress(pixels, x, y);
    if (pixels.bitsPerPixel == 1)
        return (*at >> (7 - (x & 7))) & 1 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    uint32_t value;
    std::memcpy(&value, at, 4);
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
    uint8_t* at = PixelAddress(pixels, x, y);
    if (pixels.bitsPerPixel == 1) {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        bool white = GdiMonoFromColor(color);
        *at = white ? *at | bit : *at & ~bit;
        color = white ? RGB(255, 255, 255) : RGB(0, 0, 0);
    } else {
        uint32_t value = GdiPixelFromColor(color);
        std::memcpy(at, &value, 4);
    }
    if (dc->drawn)
        dc->drawn(dc->context, RECT{x, y, x + 1, y + 1});
    return color;
}
