// The fast raster paths against the generic one: seeded random operations over random forms, colours,
// rectangles and clips must leave every destination byte the same either way.
#include "gdi_fixture.h"

#include "gdi32/raster.h"

#include <cstring>
#include <string>

namespace {

// xorshift64*: the same sequence on every machine and library.
struct Random {
    uint64_t state;
    uint32_t Next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<uint32_t>((state * 0x2545F4914F6CDD1DULL) >> 32);
    }
    int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1)); }
};

// A colour destination may also be a window surface whose rows are longer than its pixels.
struct PaddedSurface {
    std::vector<uint32_t> pixels;
    int width, height, pitch;
    static PixelBuffer Fetch(void* context)
    {
        auto* self = static_cast<PaddedSurface*>(context);
        return {self->pixels.data(), self->width, self->height, self->pitch};
    }
};

void FillRandom(uint8_t* bits, size_t bytes, int bitsPerPixel, Random& random)
{
    // Colour pixels come from a small palette now and then, so that colour-to-monochrome finds equal ones.
    bool palette = bitsPerPixel == 32 && random.Next() % 2;
    for (size_t i = 0; i < bytes; i += 4) {
        uint32_t value = palette ? 0x00010101u * (random.Next() % 3) : random.Next();
        std::memcpy(bits + i, &value, 4);
    }
}

TEST(GdiRasterPaths, FastPathsEqualTheGenericPath)
{
    const DWORD fastOnes[] = {SRCCOPY, SRCAND, SRCPAINT, PATCOPY};
    Random random{0x9E3779B97F4A7C15ULL};
    int fastRuns = 0;
    for (int iteration = 0; iteration < 6000; ++iteration) {
        int dstBits = random.Next() % 4 ? 32 : 1;
        int srcBits = random.Next() % 2 ? 32 : 1;
        bool surface = dstBits == 32 && random.Next() % 3 == 0;
        int dw = random.Between(1, 70), dh = random.Between(1, 12);
        int sw = random.Between(1, 70), sh = random.Between(1, 12);
        DWORD rop = random.Next() % 8 ? fastOnes[random.Next() % 4] : (random.Next() & 0xFF) << 16;

        Canvas src(sw, sh, srcBits);
        BitmapBits srcBits_ = src.Bits();
        FillRandom(srcBits_.bits, static_cast<size_t>(srcBits_.stride) * sh, srcBits, random);
        SetBkColor(src.hdc, GdiColorFromPixel(0x00010101u * (random.Next() % 3)));

        Canvas dstBitmap(dw, dh, dstBits);
        PaddedSurface padded{{}, dw, dh, (dw + random.Between(0, 3)) * 4};
        padded.pixels.resize(static_cast<size_t>(padded.pitch / 4) * dh);
        HDC window = GdiCreateSurfaceDC(PaddedSurface::Fetch, nullptr, &padded);
        HDC hdc = surface ? window : dstBitmap.hdc;
        uint8_t* dst = surface ? reinterpret_cast<uint8_t*>(padded.pixels.data()) : dstBitmap.Bits().bits;
        size_t dstBytes = surface ? padded.pixels.size() * 4 : static_cast<size_t>(dstBitmap.Bits().stride) * dh;
        FillRandom(dst, dstBytes, dstBits, random);

        SetTextColor(hdc, random.Next() & 0xFFFFFF);
        SetBkColor(hdc, random.Next() & 0xFFFFFF);
        HBRUSH brush = CreateSolidBrush(random.Next() & 0xFFFFFF);
        HGDIOBJ oldBrush = SelectObject(hdc, brush);

        int x, y, w, h, sx, sy;
        if (random.Next() % 5 == 0) {  // whole rows, where the copy may run as one block
            x = y = sx = sy = 0;
            w = dw;
            h = dh;
        } else {
            x = random.Between(-20, dw + 5);
            y = random.Between(-6, dh + 3);
            w = random.Between(-30, 90);
            h = random.Between(-8, 20);
            sx = random.Between(-20, sw + 5);
            sy = random.Between(-6, sh + 3);
        }

        std::vector<uint8_t> before(dst, dst + dstBytes);
        GdiSetFastPaths(true);
        BOOL fastResult = BitBlt(hdc, x, y, w, h, src.hdc, sx, sy, rop);
        std::vector<uint8_t> fast(dst, dst + dstBytes);
        std::memcpy(dst, before.data(), dstBytes);
        GdiSetFastPaths(false);
        BOOL genericResult = BitBlt(hdc, x, y, w, h, src.hdc, sx, sy, rop);
        GdiSetFastPaths(true);
        std::vector<uint8_t> generic(dst, dst + dstBytes);

        fastRuns += dstBits == 32 && (rop == PATCOPY || srcBits) && fast != before;
        ASSERT_EQ(fastResult, genericResult);
        ASSERT_TRUE(fast == generic) << "iteration " << iteration << ": rop " << std::hex << rop << std::dec << ", "
                                     << srcBits << " to " << dstBits << " bits" << (surface ? " (surface)" : "")
                                     << ", " << w << "x" << h << " from " << sx << "," << sy << " to " << x << ","
                                     << y << ", source " << sw << "x" << sh << ", destination " << dw << "x" << dh;

        SelectObject(hdc, oldBrush);
        DeleteObject(brush);
        GdiDeleteSurfaceDC(window);
    }
    EXPECT_GT(fastRuns, 1000);  // the comparison really exercised changed pixels
}

}  // namespace
