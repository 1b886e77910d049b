// One clipped raster operation as gdi32 carries it out or keeps it, and what its ternary code says.
//
// A raster operation is its ternary code: bit (P<<2 | S<<1 | D) of the code is the result for pattern bit P,
// source bit S and destination bit D.
#pragma once

#include "gdi32/gdi_internal.h"

#include <cstdint>

constexpr uint8_t kSrcCopy = SRCCOPY >> 16;
constexpr uint8_t kSrcAnd = SRCAND >> 16;
constexpr uint8_t kSrcPaint = SRCPAINT >> 16;
constexpr uint8_t kPatCopy = PATCOPY >> 16;

// Every pixel of the rectangle lies inside the destination and the source.
struct GdiBlit {
    uint8_t rop3 = 0;
    GdiPixels dst;
    int dstX = 0, dstY = 0;
    GdiPixels src;  // bits null when the operation reads no source
    int srcX = 0, srcY = 0;
    // The destination as it was, read from here instead of from `dst` when its bits are set: a copy's source
    // that the operation finishes on its way to `dst`, so the copy itself is never written.
    GdiPixels dstBefore;
    int dstBeforeX = 0, dstBeforeY = 0;
    int width = 0, height = 0;
    uint32_t pattern = 0;     // the brush in the destination's form (monochrome: 0 or all ones)
    uint32_t textPixel = 0;   // a monochrome source's 0 bits on a colour destination: the destination's text
    uint32_t bkPixel = 0;     // ... and its 1 bits: the destination's background colour
    uint32_t srcBkPixel = 0;  // a colour source on a monochrome destination: 1 where it equals this
    bool dstShown = false;    // the destination is a window surface
};

constexpr bool GdiRopUsesSource(uint8_t rop3)
{
    return ((rop3 >> 2) ^ rop3) & 0x33;
}

constexpr bool GdiRopUsesPattern(uint8_t rop3)
{
    return ((rop3 >> 4) ^ rop3) & 0x0F;
}

constexpr bool GdiRopUsesDestination(uint8_t rop3)
{
    return ((rop3 >> 1) ^ rop3) & 0x55;
}

// Pixels travel as 32-bit values: colour as XRGB, monochrome as 0 (black) or all ones (white), so one
// bitwise evaluation serves both forms. A colour pixel's unused top byte goes through the operation like
// the others and is never compared.
inline uint32_t GdiApplyRop(uint8_t rop3, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t whenClear = 0;  // result bits where d is 0
    uint32_t whenSet = 0;    // ... and where d is 1
    for (int ps = 0; ps < 4; ++ps) {
        uint32_t term = ((ps & 2) ? p : ~p) & ((ps & 1) ? s : ~s);
        if ((rop3 >> (ps << 1)) & 1)
            whenClear |= term;
        if ((rop3 >> ((ps << 1) | 1)) & 1)
            whenSet |= term;
    }
    return (d & (whenClear ^ whenSet)) ^ whenClear;
}
