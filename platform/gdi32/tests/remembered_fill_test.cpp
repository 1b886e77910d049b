// A bitmap filled whole remembers the value, and a later fill of the same value writes only what was drawn
// since. Whatever comes after the first fill (a read, a partial or whole overwrite, use as a source, another
// DC, a write through its bits, layers) must leave the pixels it shows, and a second whole fill must then
// reach every pixel that was changed by any path.
#include "gdi_fixture.h"

#include "gdi32/raster.h"

#include <functional>

namespace {

// The cases below write these sizes out as literals: 5,3 is the last pixel and 6 the exclusive
// right edge, so a change here means reworking their coordinates and expectations.
constexpr int kWidth = 6, kHeight = 4;
constexpr uint32_t kFill = 0x3366CC;  // as a pixel, 0x00RRGGBB
// Its lowest bit is clear and it differs from kFill in all three channels, so an OR with 1 or an
// AND with kFill gives a value that neither constant has.
constexpr uint32_t kOther = 0xF0A050;
constexpr uint32_t kUnderneath = 0x0F0F0F;  // what the bitmap held before the fill
// Inverts the destination and uses neither source nor pattern, so PatBlt can run it.
constexpr DWORD kDestinationInvert = 0x00550009;

// Swaps the byte order: the pixel 0x3366CC becomes the COLORREF 0x00CC6633.
COLORREF Color(uint32_t pixel)
{
    return GdiColorFromPixel(pixel);
}

// FillRect takes the brush as an argument, so it is never selected into the DC and can be deleted
// at once. The right and bottom edges of rc are not painted.
void Fill(HDC hdc, const RECT& rc, uint32_t pixel)
{
    HBRUSH brush = CreateSolidBrush(Color(pixel));
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

// Half-open like the GDI rectangles: right and bottom lie outside.
bool Inside(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

struct Case {
    const char* what;
    // Runs after the whole fill, on the DC holding the filled bitmap.
    std::function<void(Canvas& filled)> then;
    // Gives the pixel as 0x00RRGGBB, not as a COLORREF; the loop converts it before comparing.
    std::function<uint32_t(int x, int y)> expected;
};

// Each case gets a canvas of its own, is checked pixel by pixel after its step, and is then filled
// again with the first value. A pixel the step changed without the bitmap noting it would survive
// that last fill.
TEST(GdiRememberedFill, WhatComesNextSeesTheFilledPixels)
{
    const Case cases[] = {
        {"GetPixel", [](Canvas& c) { EXPECT_EQ(GetPixel(c.hdc, 5, 3), Color(kFill)); }, [](int, int) { return kFill; }},
        {"SetPixel on one pixel", [](Canvas& c) { SetPixel(c.hdc, 1, 2, Color(kOther)); },
         [](int x, int y) { return x == 1 && y == 2 ? kOther : kFill; }},
        {"a copy onto part of it",
         [](Canvas& c) {
             Canvas source(2, 2, 32, kOther);
             // Covers columns 3 and 4 of rows 1 and 2, hence the exclusive 5 and 3 in the
             // expectation.
             BitBlt(c.hdc, 3, 1, 2, 2, source.hdc, 0, 0, SRCCOPY);
         },
         [](int x, int y) { return Inside(x, y, 3, 1, 5, 3) ? kOther : kFill; }},
        {"a copy reaching past its edges",
         [](Canvas& c) {
             Canvas source(8, 8, 32, kOther);
             // Columns -2 to 2 and rows 2 to 10 are clipped to columns 0 to 2 and rows 2 and 3.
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
             // All 24 values differ, since x stays below 7, so a shifted or swapped pixel shows.
             // The largest factor is 5 + 21 = 26, too small to carry from one channel into the
             // next.
             for (int y = 0; y < kHeight; ++y)
                 for (int x = 0; x < kWidth; ++x)
                     source.Set(x, y, 0x010203u * (x + 7 * y));
             BitBlt(c.hdc, 0, 0, kWidth, kHeight, source.hdc, 0, 0, SRCCOPY);
         },
         [](int x, int y) { return 0x010203u * (x + 7 * y); }},
        {"a whole AND reads it",
         [](Canvas& c) {
             Canvas source(kWidth, kHeight, 32, kOther);
             // 0x3366CC AND 0xF0A050 is 0x302040, which shows that both operands were read.
             BitBlt(c.hdc, 0, 0, kWidth, kHeight, source.hdc, 0, 0, SRCAND);
         },
         [](int, int) { return kFill & kOther; }},
        {"a whole inversion reads it", [](Canvas& c) { PatBlt(c.hdc, 0, 0, kWidth, kHeight, kDestinationInvert); },
         [](int, int) { return ~kFill & 0xFFFFFF; }},
        {"a second whole fill",
         [](Canvas& c) {
             // Clipped to the whole bitmap. The closing fill with kFill must then repaint all of
             // it, which a stale memory of the first fill would prevent.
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
             // Shifted by one, so the last column and row fall off: pixel 5,3 comes from 4,2,
             // while 0,0 keeps its old colour.
             BitBlt(copy.hdc, 1, 1, kWidth, kHeight, c.hdc, 0, 0, SRCCOPY);
             EXPECT_EQ(copy.At(0, 0), kOther);
             EXPECT_EQ(copy.At(1, 1), kFill);
             EXPECT_EQ(copy.At(5, 3), kFill);
         },
         [](int, int) { return kFill; }},
        {"its source expanded onto a monochrome bitmap",
         [](Canvas& c) {
             Canvas mono(kWidth, kHeight, 1, 0);
             // Colour to monochrome turns source pixels equal to the source DC's background colour
             // into 1, so the filled bitmap must come out as all ones.
             SetBkColor(c.hdc, Color(kFill));
             BitBlt(mono.hdc, 0, 0, kWidth, kHeight, c.hdc, 0, 0, SRCCOPY);
             EXPECT_EQ(mono.All(), std::vector<uint32_t>(kWidth * kHeight, 1u));
         },
         [](int, int) { return kFill; }},
        {"selected into another DC",
         [](Canvas& c) {
             // A bitmap can be selected into only one DC at a time, so the canvas lets go first
             // and takes it back at the end for the checks.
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
             // Read while both source bitmaps are still in scope; the checks after the case read
             // again once they are gone.
             EXPECT_EQ(GetPixel(c.hdc, 0, 0), Color(kOther | 1));
         },
         [](int, int) { return kOther | 1; }},
        {"a partial fill of the same value after a draw",
         [](Canvas& c) {
             SetPixel(c.hdc, 0, 0, Color(kOther));
             SetPixel(c.hdc, 5, 3, Color(kOther));
             // Repairs 0,0 but not 5,3. If this counted as restoring the whole bitmap, the closing
             // fill would leave 5,3 in the other colour.
             Fill(c.hdc, {0, 0, 3, 2}, kFill);
         },
         [](int x, int y) { return x == 5 && y == 3 ? kOther : kFill; }},
        {"a band of the same value across less than the width drawn",
         [](Canvas& c) {
             SetPixel(c.hdc, 0, 0, Color(kOther));
             SetPixel(c.hdc, 5, 3, Color(kOther));
             // Touches row 0 but misses the changed pixel at 0,0, so that row must still count as
             // changed.
             Fill(c.hdc, {2, 0, 6, 1}, kFill);  // to the right edge, not from the left
         },
         [](int x, int y) { return (x == 0 && y == 0) || (x == 5 && y == 3) ? kOther : kFill; }},
        {"with the fast paths turned off",
         [](Canvas& c) {
             // The switch is global, not per DC, so it goes back on before the case ends. The
             // pixel drawn meanwhile must still be reached by the closing fill, which runs with
             // the fast paths on.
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
TEST(GdiRememberedFill, AFillOfTheRememberedValueReachesPixelsMadeElsewhere)
{
    // Pixel 1,0 is the odd one out. The later white fill must reach it although only 1,1 is drawn
    // on through GDI.
    const uint32_t bits[4] = {0x00FFFFFF, 0x00123456, 0x00FFFFFF, 0x00FFFFFF};
    HBITMAP made = CreateBitmap(2, 2, 1, 32, bits);
    HBITMAP fresh = GdiCreateBitmap(2, 2, 32);
    for (HBITMAP hbm : {made, fresh}) {
        HDC hdc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(hdc, hbm);
        // A colour that is neither of the two fill values, so this pixel too shows whether the
        // fill reached it.
        SetPixel(hdc, 1, 1, RGB(1, 1, 1));
        Fill(hdc, {0, 0, 2, 2}, hbm == made ? 0xFFFFFF : 0x000000);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(GetPixel(hdc, i % 2, i / 2), hbm == made ? RGB(255, 255, 255) : RGB(0, 0, 0)) << i;
        SelectObject(hdc, old);
        DeleteDC(hdc);
        DeleteObject(hbm);
    }
}

TEST(GdiRememberedFill, AFilledBitmapIsDeletedLikeAnyOther)
{
    // Counted before anything is created, so a brush, DC or bitmap left behind makes the last
    // comparison fail.
    size_t live = GdiLiveObjects();
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP hbm = GdiCreateBitmap(700, 716, 32);
    HGDIOBJ old = SelectObject(hdc, hbm);
    Fill(hdc, {0, 0, 700, 716}, kFill);
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(hdc, old);
    EXPECT_EQ(DeleteObject(hbm), TRUE);
    EXPECT_EQ(DeleteDC(hdc), TRUE);
    EXPECT_EQ(GdiLiveObjects(), live);
}

}  // namespace
