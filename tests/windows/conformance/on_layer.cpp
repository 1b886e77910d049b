// The conformance helpers on our layer: its own bitmap memory, its fast-path switch, the headless host.
#include "conformance.h"

#include "gdi32/gdi_internal.h"
#include "gdi32/raster.h"
#include "host/headless/headless.h"

namespace conformance {

// Reads and writes bitmap pixels directly in the memory that GdiBitmapBits exposes, so a write
// needs no copying back. Both pixel helpers find the row by stride, then handle 1 bit per pixel or
// else treat the row as 32-bit values.
bool OnOurLayer()
{
    return true;
}

bool OnWine()
{
    return false;
}

uint32_t BitmapPixel(HBITMAP hbm, int x, int y)
{
    GdiPixels bits{};
    EXPECT_TRUE(GdiBitmapBits(hbm, bits));
    const uint8_t* row = bits.bits + y * bits.stride;
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 7 - 2 = 5.
    if (bits.bitsPerPixel == 1)
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF;
}

void SetBitmapPixel(HBITMAP hbm, int x, int y, uint32_t value)
{
    GdiPixels bits{};
    EXPECT_TRUE(GdiBitmapBits(hbm, bits));
    uint8_t* row = bits.bits + y * bits.stride;
    if (bits.bitsPerPixel == 1) {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = value ? row[x >> 3] | bit : row[x >> 3] & ~bit;
    } else {
        reinterpret_cast<uint32_t*>(row)[x] = value;
    }
}

void UseFastPaths(bool enabled)
{
    GdiSetFastPaths(enabled);
}

void ResetHost()
{
    headless::Reset();
}

}  // namespace conformance
