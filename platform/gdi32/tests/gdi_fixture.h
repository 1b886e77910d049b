// What the tests of the layer's own gdi32 add to the canvas: a seeded random source, a canvas's memory as the
// layer holds it, and a surface DC over a buffer the test owns.
#pragma once

#include "canvas.h"

#include "gdi32/gdi_internal.h"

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

inline GdiPixels Bits(const Canvas& canvas)
{
    GdiPixels bits{};
    EXPECT_TRUE(GdiBitmapBits(canvas.hbm, bits));
    return bits;
}

// A surface DC over a buffer the test may replace between calls, counting fetches and reported changes.
struct TestSurface {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    int fetches = 0;
    int drawn = 0;
    std::vector<RECT> changed;  // as reported, one per drawing call
    HDC hdc = nullptr;

    TestSurface(int w, int h, uint32_t fill = 0)
    {
        Resize(w, h, fill);
        hdc = GdiCreateSurfaceDC(Fetch, Drawn, this);
    }
    ~TestSurface() { GdiDeleteSurfaceDC(hdc); }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    void Resize(int w, int h, uint32_t fill = 0)
    {
        width = w;
        height = h;
        pixels.assign(static_cast<size_t>(w) * h, fill);
    }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    static GdiPixels Fetch(void* context)
    {
        auto* self = static_cast<TestSurface*>(context);
        self->fetches++;
        uint8_t* bits = self->pixels.empty() ? nullptr : reinterpret_cast<uint8_t*>(self->pixels.data());
        return {bits, self->width, self->height, self->width * 4};
    }
    static void Drawn(void* context, const RECT& changed)
    {
        auto* self = static_cast<TestSurface*>(context);
        self->drawn++;
        self->changed.push_back(changed);
    }
};
