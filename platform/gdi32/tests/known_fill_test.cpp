// A bitmap filled whole remembers the value, and a later fill of the same value writes only what was drawn
// since. Whatever comes after the first fill (a read, a partial or whole overwrite, use as a source, another
// DC, a write through its bits, layers) must leave the pixels it shows, and a second whole fill must then
// reach every pixel that was changed by any path.
#include "gdi_fixture.h"

#include "gdi32/raster.h"

#include <algorithm>
#include <functional>

namespace {

constexpr int kWidth = 6, kHeight = 4;
constexpr uint32_t kFill = 0x3366CC;  // as a pixel, 0x00RRGGBB
constexpr uint32_t kOther = 0xF0A050;
constexpr uint32_t kUnderneath = 0x0F0F0F;  // what the bitmap held before the fill
constexpr DWORD kDestinationInvert = 0x00550009;

COLORREF Color(uint32_t pixel)
{
    return GdiColorFromPixel(pixel);
}

void Fill(HDC hdc, const RECT& rc, uint32_t pixel)
{
    HBRUSH brush = CreateSolidBrush(Color(pixel));
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

bool Inside(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

struct Case {
    const char* what;
    // Runs after the whole fill, on the DC holding the filled bitmap.
    std::function<void(Canvas& filled)> then;
    std::function<uint32_t(int x, int y)> expected;
};

TEST(GdiKnownFill, WhatComesNextSeesTheFilledPixels)
{
    const Case cases[] = {
        {"GetPixel", [](Canvas& c) { EXPECT_EQ(GetPixel(c.hdc, 5, 3), Color(kFill)); }, [](int, int) { return kFill; }},
        {"SetPixel on one pixel", [](Canvas& c) { SetPixel(c.hdc, 1, 2, Color(kOther)); },
         [](int x, int y) { return x == 1 && y == 2 ? kOther : kFill; }},
        {"a copy onto part of it",
         [](Canvas& c) {
             Canvas source(2, 2, 32, kOther);
             BitBlt(c.hdc, 3, 1, 2, 2, source.hdc, 0, 0, SRCCOPY);
         },
         [](int x, int y) { return Inside(x, y, 3, 1, 5, 3) ? kOther : kFill; }},
        {"a copy reaching past its edges",
         [](Canvas& c) {
             Canvas source(8, 8, 32, kOther);
             BitBlt(c.hdc, -2, 2, 5, 9, source.hdc, 0, 0, SRCCOPY);
         },
         [](int x, int y) { return Inside(x, y, 0, 2, 3, 4) ? kOther : kFill; }},
        {"another fill on part of it",
         [](Canvas& c) {
             Fill(c.hdc, {0, 1, 6, 2}, kOther);
         },
         [](int, int y) { return y == 1 ? kOther : kFill; }},
        {"a whole copy replaces it",
         [](Canvas& c) {
             Canvas source(kWidth, kHeight);
             for (int y = 0; y < kHeight; ++y)
                 for (int x = 0; x < kWidth; ++x)
                     source.Set(x, y, 0x010203u * (x + 7 * y));
             BitBlt(c.hdc, 0, 0, kWidth, kHeight, source.hdc, 0, 0, SRCCOPY);
         },
         [](int x, int y) { return 0x010203u * (x + 7 * y); }},
        {"a whole AND reads it",
         [](Canvas& c) {
             Canvas source(kWidth, kHeight, 32, kOther);
             BitBlt(c.hdc, 0, 0, kWidth, kHeight, source.hdc, 0, 0, SRCAND);
         },
         [](int, int) { return kFill & kOther; }},
        {"a whole inversion reads it", [](Canvas& c) { PatBlt(c.hdc, 0, 0, kWidth, kHeight, kDestinationInvert); },
         [](int, int) { return ~kFill & 0xFFFFFF; }},
        {"a second whole fill",
         [](Canvas& c) {
             Fill(c.hdc, {-5, -5, 50, 50}, kOther);
         },
         [](int, int) { return kOther; }},
        {"copied within itself",
         [](Canvas& c) {
             SetPixel(c.hdc, 0, 0, Color(kOther));
             BitBlt(c.hdc, 0, 0, kWidth, kHeight, c.hdc, 0, 0, SRCCOPY);
         },
         [](int x, int y) { return x == 0 && y == 0 ? kOther : kFill; }},
        {"its source copied onto another bitmap",
         [](Canvas& c) {
             Canvas copy(kWidth, kHeight, 32, kOther);
             BitBlt(copy.hdc, 1, 1, kWidth, kHeight, c.hdc, 0, 0, SRCCOPY);
             EXPECT_EQ(copy.At(0, 0), kOther);
             EXPECT_EQ(copy.At(1, 1), kFill);
             EXPECT_EQ(copy.At(5, 3), kFill);
         },
         [](int, int) { return kFill; }},
        {"its source expanded onto a monochrome bitmap",
         [](Canvas& c) {
             Canvas mono(kWidth, kHeight, 1, 0);
             SetBkColor(c.hdc, Color(kFill));
             BitBlt(mono.hdc, 0, 0, kWidth, kHeight, c.hdc, 0, 0, SRCCOPY);
             EXPECT_EQ(mono.All(), std::vector<uint32_t>(kWidth * kHeight, 1u));
         },
         [](int, int) { return kFill; }},
        {"selected into another DC",
         [](Canvas& c) {
             SelectObject(c.hdc, c.hbmDefault);
             HDC other = CreateCompatibleDC(nullptr);
             HGDIOBJ old = SelectObject(other, c.hbm);
             EXPECT_EQ(GetPixel(other, 2, 2), Color(kFill));
             SelectObject(other, old);
             DeleteDC(other);
             SelectObject(c.hdc, c.hbm);
         },
         [](int, int) { return kFill; }},
        {"written through its bits", [](Canvas& c) { c.Set(2, 1, kOther); },
         [](int x, int y) { return x == 2 && y == 1 ? kOther : kFill; }},
        {"layers built on it, then read",
         [](Canvas& c) {
             Canvas copy(kWidth, kHeight, 32, kOther), figure(kWidth, kHeight, 32, 0x000001);
             BitBlt(c.hdc, 0, 0, kWidth, kHeight, copy.hdc, 0, 0, SRCCOPY);
             BitBlt(c.hdc, 0, 0, kWidth, kHeight, figure.hdc, 0, 0, SRCPAINT);
             EXPECT_EQ(GetPixel(c.hdc, 0, 0), Color(kOther | 1));
         },
         [](int, int) { return kOther | 1; }},
        {"a partial fill of the same value after a draw",
         [](Canvas& c) {
             SetPixel(c.hdc, 0, 0, Color(kOther));
             SetPixel(c.hdc, 5, 3, Color(kOther));
             Fill(c.hdc, {0, 0, 3, 2}, kFill);
         },
         [](int x, int y) { return x == 5 && y == 3 ? kOther : kFill; }},
        {"with the fast paths turned off",
         [](Canvas& c) {
             GdiSetFastPaths(false);
             SetPixel(c.hdc, 4, 0, Color(kOther));
             GdiSetFastPaths(true);
         },
         [](int x, int y) { return x == 4 && y == 0 ? kOther : kFill; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(kWidth, kHeight, 32, kUnderneath);
        Fill(canvas.hdc, {0, 0, kWidth, kHeight}, kFill);
        c.then(canvas);
        // Read through GetPixel: GdiBitmapBits would make the bitmap forget its fill.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(GetPixel(canvas.hdc, x, y), Color(c.expected(x, y))) << "at " << x << "," << y;
        Fill(canvas.hdc, {0, 0, kWidth, kHeight}, kFill);
        EXPECT_EQ(canvas.All(), std::vector<uint32_t>(kWidth * kHeight, kFill)) << "after the second whole fill";
    }
}

// Pixels that did not come from gdi32's own drawing are never taken for the fill's: a bitmap made from the
// caller's bits, and a new (black) one filled black.
TEST(GdiKnownFill, AFillOfTheRememberedValueReachesPixelsMadeElsewhere)
{
    const uint32_t bits[4] = {0x00FFFFFF, 0x00123456, 0x00FFFFFF, 0x00FFFFFF};
    HBITMAP made = CreateBitmap(2, 2, 1, 32, bits);
    HBITMAP fresh = GdiCreateBitmap(2, 2, 32);
    for (HBITMAP hbm : {made, fresh}) {
        HDC hdc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(hdc, hbm);
        SetPixel(hdc, 1, 1, RGB(1, 1, 1));
        Fill(hdc, {0, 0, 2, 2}, hbm == made ? 0xFFFFFF : 0x000000);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(GetPixel(hdc, i % 2, i / 2), hbm == made ? RGB(255, 255, 255) : RGB(0, 0, 0)) << i;
        SelectObject(hdc, old);
        DeleteDC(hdc);
        DeleteObject(hbm);
    }
}

TEST(GdiKnownFill, AFilledBitmapIsDeletedLikeAnyOther)
{
    size_t live = GdiLiveObjects();
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP hbm = GdiCreateBitmap(700, 716, 32);
    HGDIOBJ old = SelectObject(hdc, hbm);
    Fill(hdc, {0, 0, 700, 716}, kFill);
    SelectObject(hdc, old);
    EXPECT_EQ(DeleteObject(hbm), TRUE);
    EXPECT_EQ(DeleteDC(hdc), TRUE);
    EXPECT_EQ(GdiLiveObjects(), live);
}

}  // namespace

// A window surface knows its last whole fill too: what a fill or a copy of the buffer's known rows would
// write again is neither written nor reported, and what it shows matches the generic path's, which knows
// nothing. Each case starts from a white surface and a white back buffer with its top two rows drawn.
TEST(GdiKnownFill, ASurfaceIsToldOnlyOfWhatChanged)
{
    const RECT all{0, 0, kWidth, kHeight};
    const struct {
        const char* what;
        std::function<void(TestSurface& window, Canvas& back, Canvas& other)> then;
        int reportedRows;  // the height of the union of what the fast paths report
    } cases[] = {
        {"whitened again", [&](TestSurface& w, Canvas&, Canvas&) { Fill(w.hdc, all, 0xFFFFFF); }, 0},
        {"the buffer copied",
         [](TestSurface& w, Canvas& b, Canvas&) { BitBlt(w.hdc, 0, 0, kWidth, kHeight, b.hdc, 0, 0, SRCCOPY); }, 2},
        {"the buffer copied twice, its drawn rows whitened between",
         [&](TestSurface& w, Canvas& b, Canvas&) {
             BitBlt(w.hdc, 0, 0, kWidth, kHeight, b.hdc, 0, 0, SRCCOPY);
             Fill(b.hdc, all, 0xFFFFFF);
             w.changed.clear();
             BitBlt(w.hdc, 0, 0, kWidth, kHeight, b.hdc, 0, 0, SRCCOPY);
         },
         2},  // the surface's two drawn rows go white again
        {"the buffer copied, then moved",
         [](TestSurface& w, Canvas& b, Canvas&) {
             BitBlt(w.hdc, 0, 0, kWidth, kHeight, b.hdc, 0, 0, SRCCOPY);
             w.pixels = std::vector<uint32_t>(w.pixels.size(), 0x00FFFFFF);  // same size, new place
             w.changed.clear();
             BitBlt(w.hdc, 0, 0, kWidth, kHeight, b.hdc, 0, 0, SRCCOPY);
         },
         kHeight},
        {"a frame reaching less far than the one before, shown twice",
         [&](TestSurface& w, Canvas& b, Canvas& o) {
             BitBlt(b.hdc, 0, 0, kWidth, kHeight, o.hdc, 0, 0, SRCCOPY);
             BitBlt(w.hdc, 0, 0, kWidth, kHeight, b.hdc, 0, 0, SRCCOPY);
             Fill(b.hdc, all, 0xFFFFFF);
             Fill(b.hdc, {1, 0, 4, 2}, kFill);
             BitBlt(w.hdc, 0, 0, kWidth, kHeight, b.hdc, 0, 0, SRCCOPY);  // whitens the rows below again
             w.changed.clear();
             BitBlt(w.hdc, 0, 0, kWidth, kHeight, b.hdc, 0, 0, SRCCOPY);
         },
         2},
        {"forgotten, then whitened",
         [&](TestSurface& w, Canvas&, Canvas&) {
             GdiForgetSurface(w.hdc);
             Fill(w.hdc, all, 0xFFFFFF);
         },
         kHeight},
        {"layers on the buffer, shown",
         [](TestSurface& w, Canvas& b, Canvas& o) {
             BitBlt(b.hdc, 0, 0, kWidth, 3, o.hdc, 0, 0, SRCCOPY);
             BitBlt(w.hdc, 0, 0, kWidth, kHeight, b.hdc, 0, 0, SRCCOPY);
         },
         3},
        {"one pixel set low, then the buffer copied",
         [](TestSurface& w, Canvas& b, Canvas&) {
             SetPixel(w.hdc, 1, 3, RGB(1, 2, 3));
             w.changed.clear();
             BitBlt(w.hdc, 0, 0, kWidth, kHeight, b.hdc, 0, 0, SRCCOPY);
         },
         kHeight},
        {"a copy from another colour",
         [](TestSurface& w, Canvas&, Canvas& o) { BitBlt(w.hdc, 0, 0, kWidth, kHeight, o.hdc, 0, 0, SRCCOPY); },
         kHeight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> shown[2];
        for (bool fast : {true, false}) {
            GdiSetFastPaths(fast);
            TestSurface window(kWidth, kHeight, 0x00123456);
            Canvas back(kWidth, kHeight), other(kWidth, kHeight, 32, kOther);
            Fill(window.hdc, all, 0xFFFFFF);
            Fill(back.hdc, all, 0xFFFFFF);
            Fill(back.hdc, {1, 0, 4, 2}, kFill);
            window.changed.clear();
            c.then(window, back, other);
            shown[fast] = window.pixels;
            if (fast) {
                int top = kHeight, bottom = 0;
                for (const RECT& r : window.changed) {
                    top = std::min<int>(top, r.top);
                    bottom = std::max<int>(bottom, r.bottom);
                }
                EXPECT_EQ(std::max(bottom - top, 0), c.reportedRows);
            }
        }
        GdiSetFastPaths(true);
        EXPECT_EQ(shown[true], shown[false]);
    }
}
