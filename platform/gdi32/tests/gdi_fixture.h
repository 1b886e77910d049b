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

// A surface DC over a buffer the test may replace between calls, counting fetches and reported changes; in
// XRGB, or in a canvas's byte order (R, G, B, 255) as a page's is.
struct TestSurface {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    bool rgba = false;
    int fetches = 0;
    int drawn = 0;
    std::vector<RECT> changed;  // as reported, one per drawing call
    HDC hdc = nullptr;

    TestSurface(int w, int h, uint32_t fill = 0, bool inRgba = false) : rgba(inRgba)
    {
        Resize(w, h, fill);
        hdc = GdiCreateSurfaceDC(Fetch, Drawn, this);
    }
    ~TestSurface() { GdiDeleteSurfaceDC(hdc); }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    // Every pixel `fill`, an XRGB value.
    void Resize(int w, int h, uint32_t fill = 0)
    {
        width = w;
        height = h;
        pixels.assign(static_cast<size_t>(w) * h, rgba ? SwapRedBlue(fill) | 0xFF000000u : fill);
    }
    // A pixel as XRGB whatever the order.
    uint32_t At(int x, int y) const
    {
        const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
        return rgba ? SwapRedBlue(p) & 0x00FFFFFFu : p;
    }
    static uint32_t SwapRedBlue(uint32_t p) { return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu); }

    static GdiPixels Fetch(void* context)
    {
        auto* self = static_cast<TestSurface*>(context);
        self->fetches++;
        uint8_t* bits = self->pixels.empty() ? nullptr : reinterpret_cast<uint8_t*>(self->pixels.data());
        return {bits, self->width, self->height, self->width * 4, 32, self->rgba};
    }
    static void Drawn(void* context, const RECT& changed)
    {
        auto* self = static_cast<TestSurface*>(context);
        self->drawn++;
        self->changed.push_back(changed);
    }
};
