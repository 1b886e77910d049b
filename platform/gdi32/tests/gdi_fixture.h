// Small drawing targets for the gdi32 tests: a memory DC holding a bitmap of its own, and a surface DC over
// a buffer the test owns, with everything readable as plain values.
#pragma once

#include "gdi32/gdi_internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A memory DC with a w x h bitmap of 1 or 32 bits per pixel, every pixel `fill` (monochrome: 0 or 1).
struct Canvas {
    HDC hdc = nullptr;
    HBITMAP hbm = nullptr;
    HGDIOBJ hbmDefault = nullptr;

    Canvas(int width, int height, int bitsPerPixel = 32, uint32_t fill = 0)
    {
        hdc = CreateCompatibleDC(nullptr);
        hbm = GdiCreateBitmap(width, height, bitsPerPixel);
        hbmDefault = SelectObject(hdc, hbm);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, fill);
    }
    ~Canvas()
    {
        SelectObject(hdc, hbmDefault);
        DeleteDC(hdc);
        DeleteObject(hbm);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    BitmapBits Bits() const
    {
        BitmapBits bits{};
        EXPECT_TRUE(GdiBitmapBits(hbm, bits));
        return bits;
    }
    // Colour: 0x00RRGGBB (the unused top byte masked off); monochrome: 0 or 1.
    uint32_t At(int x, int y) const
    {
        BitmapBits bits = Bits();
        const uint8_t* row = bits.bits + y * bits.stride;
        if (bits.bitsPerPixel == 1)
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF;
    }
    void Set(int x, int y, uint32_t value)
    {
        BitmapBits bits = Bits();
        uint8_t* row = bits.bits + y * bits.stride;
        if (bits.bitsPerPixel == 1) {
            uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = value ? row[x >> 3] | bit : row[x >> 3] & ~bit;
        } else {
            reinterpret_cast<uint32_t*>(row)[x] = value;
        }
    }
    std::vector<uint32_t> All() const
    {
        BitmapBits bits = Bits();
        std::vector<uint32_t> all;
        for (int y = 0; y < bits.height; ++y)
            for (int x = 0; x < bits.width; ++x)
                all.push_back(At(x, y));
        return all;
    }
};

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

    static PixelBuffer Fetch(void* context)
    {
        auto* self = static_cast<TestSurface*>(context);
        self->fetches++;
        return {self->pixels.empty() ? nullptr : self->pixels.data(), self->width, self->height, self->width * 4};
    }
    static void Drawn(void* context, const RECT& changed)
    {
        auto* self = static_cast<TestSurface*>(context);
        self->drawn++;
        self->changed.push_back(changed);
    }
};

// Values that name no live object of any kind, for misuse tables. `witness` lives in the slot that the stale
// handle once named, so a test can show that misuse never reaches it.
struct BadHandles {
    struct Entry {
        const char* what;
        uint32_t value;
    };
    HBITMAP witness = nullptr;
    std::vector<Entry> entries;

    BadHandles()
    {
        HBITMAP deleted = GdiCreateBitmap(2, 2, 32);
        DeleteObject(deleted);
        witness = GdiCreateBitmap(2, 2, 32);
        uint32_t stale = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(deleted));
        EXPECT_EQ(stale & 0xFFFF, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(witness)) & 0xFFFF);
        entries = {
            {"null", 0},
            {"stale", stale},
            {"another table's", (stale & 0x0FFFFFFF) | 0x20000000},
            {"never issued", 0x1000FFF0},
            {"all ones", 0xFFFFFFFF},
        };
    }
    ~BadHandles() { DeleteObject(witness); }
    BadHandles(const BadHandles&) = delete;
    BadHandles& operator=(const BadHandles&) = delete;
};

template <typename H>
H AsHandle(uint32_t value)
{
    return reinterpret_cast<H>(static_cast<uintptr_t>(value));
}
