// A small drawing target for the gdi32 tests that run on our layer and on the platform alike: a memory DC
// holding a bitmap of its own, its pixels readable as plain values; and handles that name nothing.
#pragma once

#include "conformance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A memory DC with a w x h bitmap of 1 or 32 bits per pixel, every pixel `fill` (monochrome: 0 or 1).
struct Canvas {
    HDC hdc = nullptr;
    HBITMAP hbm = nullptr;
    HGDIOBJ hbmDefault = nullptr;
    int width = 0, height = 0;

    Canvas(int w, int h, int bitsPerPixel = 32, uint32_t fill = 0) : width(w), height(h)
    {
        hdc = CreateCompatibleDC(nullptr);
        hbm = CreateBitmap(w, h, 1, static_cast<UINT>(bitsPerPixel), nullptr);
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

    // Colour: 0x00RRGGBB (the unused top byte masked off); monochrome: 0 or 1.
    uint32_t At(int x, int y) const { return conformance::BitmapPixel(hbm, x, y); }
    void Set(int x, int y, uint32_t value) { conformance::SetBitmapPixel(hbm, x, y, value); }
    std::vector<uint32_t> All() const
    {
        std::vector<uint32_t> all;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                all.push_back(At(x, y));
        return all;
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
        HBITMAP deleted = CreateBitmap(2, 2, 1, 32, nullptr);
        DeleteObject(deleted);
        witness = CreateBitmap(2, 2, 1, 32, nullptr);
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
