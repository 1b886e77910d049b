// BitBlt and PatBlt: the raster operations, clipping on both sides, monochrome expansion and reduction, the
// default bitmap, overlapping copies, and FillRect and the pixel calls built on them. Each table runs on
// the fast paths and on the generic path alone; the same cases run on the platform.
#include "canvas.h"

#include <climits>

namespace {

// Operation codes beyond the three the program uses, as the platform defines them.
constexpr DWORD kNotSrcCopy = 0x00330008;
// The operation's truth table is the byte in bits 16 to 23: with pattern F0, source CC and
// destination AA, this one is the inverse of CC | AA = EE, which is 11. The low word plays no part
// in that table.
constexpr DWORD kNotSrcErase = 0x001100A6;
constexpr DWORD kSrcErase = 0x00440328;
constexpr DWORD kDstInvert = 0x00550009;
constexpr DWORD kPatInvert = 0x005A0049;
constexpr DWORD kMergeCopy = 0x00C000CA;
constexpr DWORD kMergePaint = 0x00BB0226;
constexpr DWORD kPatPaint = 0x00FB0A09;

// Runs a test body once with the fast paths and once without.
class BothPaths : public ::testing::TestWithParam<bool> {
protected:
    // The setting outlives the test object, so TearDown always turns the fast paths back on.
    // Without that, a generic run would leave the tests after it on the slow path, including the
    // plain TEST cases at the end, which never choose a path.
    void SetUp() override { conformance::UseFastPaths(GetParam()); }
    void TearDown() override { conformance::UseFastPaths(true); }
};

// The parameter becomes part of each test's name, so a failure shows at once whether the fast or
// the generic path produced it.
INSTANTIATE_TEST_SUITE_P(Gdi, BothPaths, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "fast" : "generic"; });

// Each operation runs with the same three inputs and is compared with the formula written out in
// C++, so the table does not lean on the operation code's own encoding.
TEST_P(BothPaths, NamedOperationsOnColour)
{
    // The top colour bytes F0, CC and 5A already hold all eight combinations of destination,
    // source and pattern bits, so two operations that differ in any truth table entry give
    // different results.
    const uint32_t d = 0x00F0A50F, s = 0x00CC3C69;
    // A COLORREF keeps red in its low byte while a 32-bit pixel keeps it in bits 16 to 23, so the
    // brush colour and the pixel expected from it are not the same number.
    const COLORREF brushColor = RGB(0x5A, 0x99, 0xE1);  // pixel 0x005A99E1
    // White doubles as a mask: inverting a pixel would also set its unused top byte, and the
    // expected values leave that byte zero.
    const uint32_t p = 0x005A99E1, white = 0x00FFFFFF;
    struct Case {
        const char* name;
        DWORD rop;
        uint32_t expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, s},
        {"SRCAND", SRCAND, d & s},
        {"SRCPAINT", SRCPAINT, d | s},
        {"SRCINVERT", SRCINVERT, d ^ s},
        {"NOTSRCCOPY", kNotSrcCopy, ~s & white},
        {"NOTSRCERASE", kNotSrcErase, ~(s | d) & white},
        {"SRCERASE", kSrcErase, s & ~d & white},
        {"DSTINVERT", kDstInvert, ~d & white},
        {"MERGECOPY", kMergeCopy, p & s},
        {"MERGEPAINT", kMergePaint, (~s | d) & white},
        {"PATCOPY", PATCOPY, p},
        {"PATINVERT", kPatInvert, p ^ d},
        {"PATPAINT", kPatPaint, (p | ~s | d) & white},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, white},
    };
    Canvas src(3, 2, 32, s);
    HBRUSH brush = CreateSolidBrush(brushColor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The operation overwrites its destination, so every case needs a fresh one. The source is
        // only read and can be shared.
        Canvas dst(3, 2, 32, d);
        HGDIOBJ old = SelectObject(dst.hdc, brush);
        EXPECT_EQ(BitBlt(dst.hdc, 0, 0, 3, 2, src.hdc, 0, 0, c.rop), TRUE);
        EXPECT_EQ(dst.All(), std::vector<uint32_t>(6, c.expected));
        // The brush must be out of the DC before it is deleted after the loop, since GDI objects
        // are not to be deleted while selected.
        SelectObject(dst.hdc, old);
    }
    DeleteObject(brush);
}

// With pattern, source and destination bytes F0, CC and AA, each result byte is the operation's own code.
TEST_P(BothPaths, EveryOperationCodeFollowsItsTruthTable)
{
    // Bit n of the bytes F0, CC and AA, read in that order, spells n in binary: bit 6 is 1, 1, 0.
    // Bit n of the result is therefore entry n of the truth table. Code 5A, for example, is
    // pattern XOR destination, and F0 ^ AA is 5A.
    Canvas src(1, 1, 32, 0x00CCCCCC);
    HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
    for (uint32_t code = 0; code < 256; ++code) {
        Canvas dst(1, 1, 32, 0x00AAAAAA);
        HGDIOBJ old = SelectObject(dst.hdc, brush);
        // Only the operation byte is filled in and the low word stays zero, so these values differ
        // from the named constants: source copy is 0x00CC0000 here.
        EXPECT_EQ(BitBlt(dst.hdc, 0, 0, 1, 1, src.hdc, 0, 0, code << 16), TRUE);
        // The multiplication repeats the code in all three colour bytes: 5A becomes 0x005A5A5A.
        EXPECT_EQ(dst.At(0, 0), code * 0x010101) << "code " << code;
        SelectObject(dst.hdc, old);
    }
    DeleteObject(brush);
}

// No brush is selected, so PATCOPY uses the white stock brush a new DC starts with. Both sides are
// one bit deep, so bits combine directly and no text or background colour enters.
TEST_P(BothPaths, MonochromeOperations)
{
    // Pixels left to right: destination 1100, source 1010.
    struct Case {
        const char* name;
        DWORD rop;
        const char* expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, "1010"},
        {"SRCAND", SRCAND, "1000"},
        {"SRCPAINT", SRCPAINT, "1110"},
        {"SRCINVERT", SRCINVERT, "0110"},
        {"PATCOPY with white", PATCOPY, "1111"},
        {"DSTINVERT", kDstInvert, "0011"},
    };
    // The two 4-pixel patterns pair every destination bit with every source bit once. Only the 1
    // pixels are set; the rest rely on the canvas starting at 0.
    Canvas src(4, 1, 1);
    src.Set(0, 0, 1);
    src.Set(2, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas dst(4, 1, 1);
        dst.Set(0, 0, 1);
        dst.Set(1, 0, 1);
        EXPECT_EQ(BitBlt(dst.hdc, 0, 0, 4, 1, src.hdc, 0, 0, c.rop), TRUE);
        std::string got;
        for (int x = 0; x < 4; ++x)
            got += dst.At(x, 0) ? '1' : '0';
        EXPECT_EQ(got, c.expected);
    }
}

// The source pixel for destination (x, y) is (x - dx + sx, y - dy + sy); a destination pixel changes only
// when both lie inside their bitmaps.
TEST_P(BothPaths, ClippedOnBothSides)
{
    // The source is smaller than the destination in both directions, so the largest extents are
    // cut by the source: 6 x 5 = 30 pixels change, not 48. With source start (-1, -2) and
    // destination (2, 2), only columns 3 and 4 of row 4 have a source pixel, which makes 2.
    const int dstW = 8, dstH = 6, srcW = 6, srcH = 5;
    struct Case {
        const char* what;
        int dx, dy, w, h, sx, sy;
        int changed;
    } cases[] = {
        {"inside both", 1, 1, 3, 2, 0, 0, 6},
        {"source past its right", 0, 0, 6, 2, 4, 0, 4},
        {"source past its bottom", 0, 0, 2, 5, 0, 3, 4},
        {"source past right and bottom", 5, 3, 4, 4, 4, 3, 4},
        {"source wholly outside", 0, 0, 3, 3, 10, 10, 0},
        {"source at negative coordinates", 2, 2, 3, 3, -1, -2, 2},
        {"destination past the right and bottom", 6, 4, 5, 5, 0, 0, 4},
        {"destination at negative coordinates", -2, -1, 4, 3, 0, 0, 4},
        {"destination wholly outside", 8, 0, 3, 3, 0, 0, 0},
        {"destination wholly left", -5, 0, 3, 3, 0, 0, 0},
        {"zero width", 0, 0, 0, 4, 0, 0, 0},
        {"largest extents", 0, 0, INT_MAX, INT_MAX, 0, 0, srcW * srcH},
        {"largest coordinates", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0},
        {"smallest coordinates", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0},
        {"smallest source, wide span", 0, 0, INT_MAX, 2, INT_MIN, 0, 0},
    };
    // No source pixel turns into this value: colour ones run from 0x00010001 to 0x00050006 and
    // monochrome ones become black or white. Any stray write is therefore visible.
    const uint32_t sentinel = 0x00777777;
    for (int srcBits : {32, 1}) {
        Canvas src(srcW, srcH, srcBits);
        // A colour pixel encodes its own position, (2, 1) being 0x00020003, so a copy shifted by
        // even one pixel shows. The monochrome source is a checkerboard.
        for (int y = 0; y < srcH; ++y)
            for (int x = 0; x < srcW; ++x)
                src.Set(x, y, srcBits == 32 ? 0x00010000u * (y + 1) + x + 1 : (x + y) & 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (srcBits == 1 ? ", monochrome source" : ", colour source"));
            Canvas dst(dstW, dstH, 32, sentinel);
            // Clipping everything away is still success, so TRUE is expected even where no pixel
            // changes.
            EXPECT_EQ(BitBlt(dst.hdc, c.dx, c.dy, c.w, c.h, src.hdc, c.sx, c.sy, SRCCOPY), TRUE);
            // The expectation is worked out in 64 bits, because sums such as INT_MAX + INT_MAX or
            // differences from INT_MIN would overflow an int.
            int64_t dx = c.dx, dy = c.dy, sx = c.sx, sy = c.sy, w = c.w, h = c.h;
            if (w < 0)
                dx += w, sx += w, w = -w;
            if (h < 0)
                dy += h, sy += h, h = -h;
            int changed = 0;
            for (int y = 0; y < dstH; ++y) {
                for (int x = 0; x < dstW; ++x) {
                    int64_t fromX = x - dx + sx, fromY = y - dy + sy;
                    // Both rectangles are half open: the pixel at dx + w is already outside. A
                    // destination starting at INT_MIN with width INT_MAX ends at -1 and so misses
                    // the bitmap.
                    bool reached = x >= dx && x < dx + w && y >= dy && y < dy + h && fromX >= 0 && fromX < srcW &&
                                   fromY >= 0 && fromY < srcH;
                    uint32_t expected = sentinel;
                    if (reached) {
                        uint32_t s = src.At(static_cast<int>(fromX), static_cast<int>(fromY));
                        // The destination DC keeps its initial colours here, so a 1 bit becomes
                        // the white background and a 0 bit the black text colour.
                        expected = srcBits == 32 ? s : (s ? 0x00FFFFFF : 0);
                        ++changed;
                    }
                    // The assertion ends the test at the first wrong pixel, before one bad clip
                    // can report the whole bitmap.
                    ASSERT_EQ(dst.At(x, y), expected) << "at " << x << "," << y;
                }
            }
            // The hand-counted number checks the expectation itself, so a slip in the reach
            // formula above cannot quietly agree with the same slip in the blit.
            EXPECT_EQ(changed, c.changed);
        }
    }
}

// 0 bits take the destination's text colour and 1 bits its background colour; the source DC's own colours
// play no part.
TEST_P(BothPaths, MonochromeToColourUsesTheDestinationsColours)
{
    const char* bits = "110100111000101101101";  // from pixel 5: 3 pixels, two whole bytes, 2 pixels
    const int width = 21;
    // The source is 26 pixels wide, so the span starting at pixel 5 ends exactly on its last pixel
    // and crosses the byte boundaries at 8, 16 and 24.
    Canvas src(width + 5, 1, 1);
    for (int x = 0; x < width; ++x)
        src.Set(x + 5, 0, bits[x] == '1');
    // These near-black colours match neither expected colour, so using the source DC's colours by
    // mistake would show in every pixel.
    SetTextColor(src.hdc, RGB(1, 1, 1));
    SetBkColor(src.hdc, RGB(2, 2, 2));
    // Text and background are the pixel forms of the RGB(10, 20, 30) and RGB(200, 100, 50) set on
    // each destination below.
    const uint32_t d = 0x00F0F00F, text = 0x000A141E, bk = 0x00C86432;
    struct Case {
        const char* name;
        DWORD rop;
    } cases[] = {{"SRCCOPY", SRCCOPY}, {"SRCAND", SRCAND}, {"SRCPAINT", SRCPAINT}, {"SRCINVERT", SRCINVERT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One spare pixel on each side must keep its value, which catches a path that writes whole
        // bytes' worth of pixels past the ends of the span.
        Canvas dst(width + 2, 1, 32, d);
        // Each setter returns the colour it replaces, which also pins a new DC's defaults: black
        // text on a white background.
        EXPECT_EQ(SetTextColor(dst.hdc, RGB(10, 20, 30)), RGB(0, 0, 0));
        EXPECT_EQ(SetBkColor(dst.hdc, RGB(200, 100, 50)), RGB(255, 255, 255));
        EXPECT_EQ(GetTextColor(dst.hdc), RGB(10, 20, 30));
        EXPECT_EQ(GetBkColor(dst.hdc), RGB(200, 100, 50));
        EXPECT_EQ(BitBlt(dst.hdc, 1, 0, width, 1, src.hdc, 5, 0, c.rop), TRUE);
        EXPECT_EQ(dst.At(0, 0), d);
        EXPECT_EQ(dst.At(width + 1, 0), d);
        for (int x = 0; x < width; ++x) {
            // The bit is turned into a colour first and only then combined. For a 1 bit under
            // SRCAND, 0x00F0F00F & 0x00C86432 gives 0x00C06002.
            uint32_t s = bits[x] == '1' ? bk : text;
            uint32_t expected = c.rop == SRCCOPY ? s : c.rop == SRCAND ? d & s : c.rop == SRCPAINT ? d | s : d ^ s;
            EXPECT_EQ(dst.At(x + 1, 0), expected) << "pixel " << x;
        }
    }
}

// With the default colours a monochrome source works as an AND mask: 1 becomes white and keeps the
// destination, 0 becomes black and clears it.
TEST_P(BothPaths, DefaultColoursExpandToBlackAndWhite)
{
    Canvas mask(3, 1, 1);
    mask.Set(1, 0, 1);
    Canvas dst(3, 1, 32, 0x00123456);
    BitBlt(dst.hdc, 0, 0, 3, 1, mask.hdc, 0, 0, SRCAND);
    EXPECT_EQ(dst.All(), (std::vector<uint32_t>{0, 0x00123456, 0}));
}

// A colour source becomes 1 where it equals the source DC's background colour.
TEST_P(BothPaths, ColourToMonochromeComparesWithTheSourcesBackground)
{
    // The second pixel differs from the background by one in its lowest byte, so only an exact
    // match may give 1.
    Canvas src(4, 1, 32);
    src.Set(0, 0, 0x00010203);
    src.Set(1, 0, 0x00010204);
    src.Set(2, 0, 0x00FFFFFF);
    SetBkColor(src.hdc, RGB(1, 2, 3));
    Canvas dst(4, 1, 1);
    // White is given to the destination on purpose: if its background were used for the
    // comparison, the third pixel would become 1 instead of the first.
    SetBkColor(dst.hdc, RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(BitBlt(dst.hdc, 0, 0, 4, 1, src.hdc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(dst.All(), (std::vector<uint32_t>{1, 0, 0, 0}));
}

// A 32-bit pixel's top byte is unused; whether it counts in the comparison is not documented.
TEST_P(BothPaths, ColourToMonochromeLeavesTheUnusedByteOut)
{
    OUR_RULE("the unused top byte is no part of the colour compared with the background; Wine compares it too");
    // With the top byte masked off, 0xFF010203 equals the background's pixel 0x00010203 and gives
    // 1; compared whole, it does not match and gives 0.
    Canvas src(1, 1, 32, 0xFF010203);
    SetBkColor(src.hdc, RGB(1, 2, 3));
    Canvas dst(1, 1, 1);
    EXPECT_EQ(BitBlt(dst.hdc, 0, 0, 1, 1, src.hdc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(dst.At(0, 0), conformance::OnOurLayer() ? 1u : 0u);
}

// A DC still holding its default bitmap reads as one black pixel, whatever was selected into it and failed.
TEST_P(BothPaths, CopyFromADefaultBitmapChangesOnlyPixelZero)
{
    HDC empty = CreateCompatibleDC(nullptr);
    // A bitmap deleted straight away leaves a handle that can no longer be selected. Both failed
    // selections must leave the DC with its first bitmap.
    HBITMAP gone = CreateBitmap(2, 2, 1, 32, nullptr);
    DeleteObject(gone);
    EXPECT_EQ(SelectObject(empty, nullptr), nullptr);
    EXPECT_EQ(SelectObject(empty, gone), nullptr);
    for (DWORD rop : {SRCCOPY, SRCAND, SRCPAINT}) {
        Canvas dst(4, 3, 32, 0x00FFFFFF);
        // The extents go far beyond both bitmaps, but the source has a single pixel, so only
        // destination pixel (0, 0) can change.
        EXPECT_EQ(BitBlt(dst.hdc, 0, 0, 700, 1432, empty, 0, 0, rop), TRUE);
        std::vector<uint32_t> expected(12, 0x00FFFFFF);
        // The source pixel is black: copying or ANDing it clears the destination, while ORing it
        // leaves white as it was.
        if (rop != SRCPAINT)
            expected[0] = 0;
        EXPECT_EQ(dst.All(), expected) << std::hex << rop;
        Canvas moved(4, 3, 32, 0x00FFFFFF);
        // Source row 716 lies below the one-pixel bitmap, so the call succeeds and copies nothing.
        EXPECT_EQ(BitBlt(moved.hdc, 0, 0, 4, 3, empty, 0, 716, SRCCOPY), TRUE);
        EXPECT_EQ(moved.All(), std::vector<uint32_t>(12, 0x00FFFFFF));
    }
    DeleteDC(empty);
}

// Every fresh DC shares the stock bitmap, so drawing on one must not show through another.
TEST_P(BothPaths, DrawingOnADefaultBitmapReachesNoOtherDc)
{
    OUR_RULE("the platform draws into the one stock bitmap that every fresh DC shares");
    const bool ours = conformance::OnOurLayer();
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    // PatBlt reports success under either rule; the difference shows only in SetPixel's result and
    // in what the second DC reads.
    EXPECT_EQ(PatBlt(a, 0, 0, 1, 1, WHITENESS), TRUE);
    EXPECT_EQ(SetPixel(a, 0, 0, RGB(255, 255, 255)), ours ? CLR_INVALID : RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(b, 0, 0), ours ? RGB(0, 0, 0) : RGB(255, 255, 255));
    Canvas dst(1, 1, 32, 0x00FFFFFF);
    // The starting pixel is neither black nor white, so either expected outcome proves that the
    // copy really took place.
    dst.Set(0, 0, 0x123456);
    BitBlt(dst.hdc, 0, 0, 1, 1, b, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), ours ? 0u : 0xFFFFFFu);
    PatBlt(a, 0, 0, 1, 1, BLACKNESS);  // the stock bitmap as the other cases find it
    DeleteDC(a);
    DeleteDC(b);
}

// Undocumented on the platform, so these are the layer's own rules: negative extents span back from the
// point, unmirrored, and an inverted rectangle fills nothing.
TEST_P(BothPaths, NegativeExtentsAndInvertedRectangles)
{
    OUR_RULE("negative extents span back from the point, excluding it; Wine's 3 x 2 pixels include it, one "
             "further on each axis, and Wine fills an inverted rectangle as the rectangle it spans");
    const bool ours = conformance::OnOurLayer();
    // The source is one flat colour, so this checks which destination pixels are reached, not
    // which source pixel each receives.
    Canvas src(6, 5, 32, 0x00ABCDEF);
    Canvas dst(8, 6, 32, 0x00777777);
    EXPECT_EQ(BitBlt(dst.hdc, 4, 3, -3, -2, src.hdc, 3, 2, SRCCOPY), TRUE);
    // Three columns back from 4, excluding it, are 1 to 3, and two rows back from 3 are 1 and 2.
    // The other rectangle is the same size, one further on each axis.
    const RECT copied = ours ? RECT{1, 1, 4, 3} : RECT{2, 2, 5, 4};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= copied.left && x < copied.right && y >= copied.top && y < copied.bottom;
            EXPECT_EQ(dst.At(x, y), inside ? 0x00ABCDEFu : 0x00777777u) << x << "," << y;
        }
    RECT inverted{3, 3, 1, 1};
    EXPECT_EQ(FillRect(dst.hdc, &inverted, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    // Pixel (2, 2) lies within both possible copies and within the span of the inverted rectangle,
    // so it holds the copied colour beforehand and turns black only if the fill took effect.
    EXPECT_EQ(dst.At(2, 2), ours ? 0x00ABCDEFu : 0u);
}

// Within one bitmap every source pixel is read before it is overwritten, whichever way the copy moves.
TEST_P(BothPaths, OverlappingCopiesWithinOneBitmap)
{
    // The cases alternate in direction. The generic path must walk backwards for the first, third
    // and fifth, where the destination lies lower or further right in the same row, and forwards
    // for the others.
    const int w = 7, h = 5;
    struct Case {
        int dx, dy, sx, sy;
    } cases[] = {{2, 1, 0, 0}, {0, 0, 2, 1}, {3, 0, 0, 0}, {0, 0, 3, 0}, {0, 2, 1, 0}, {1, 0, 0, 2}};
    for (int bits : {32, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << bits << " bits, from " << c.sx << "," << c.sy << " to " << c.dx << "," << c.dy);
            Canvas canvas(w, h, bits);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    canvas.Set(x, y, bits == 32 ? 0x00010000u * y + x + 1 : (x * 3 + y) % 4 == 0);
            // The copy destroys its own source, so the expected pixels have to come from a
            // snapshot taken first.
            std::vector<uint32_t> before = canvas.All();
            BitBlt(canvas.hdc, c.dx, c.dy, w, h, canvas.hdc, c.sx, c.sy, SRCCOPY);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    int fromX = x - c.dx + c.sx, fromY = y - c.dy + c.sy;
                    // Offsets in the table are never negative, so only the far edges of the source
                    // need a check. In the first case (2, 1) takes the old (0, 0), while (1, 1) is
                    // not reached and keeps its own value.
                    bool reached = x >= c.dx && y >= c.dy && fromX < w && fromY < h;
                    uint32_t expected = before[(reached ? fromY : y) * w + (reached ? fromX : x)];
                    ASSERT_EQ(canvas.At(x, y), expected) << x << "," << y;
                }
            }
        }
    }
}

TEST_P(BothPaths, PatBltPaintsWithTheSelectedBrush)
{
    Canvas colour(4, 2, 32, 0x00101010);
    HBRUSH light = CreateSolidBrush(RGB(200, 190, 180));
    HGDIOBJ oldColour = SelectObject(colour.hdc, light);
    // The 9 x 9 area from (1, 1) is clipped to the last three pixels of the bottom row.
    EXPECT_EQ(PatBlt(colour.hdc, 1, 1, 9, 9, PATCOPY), TRUE);
    EXPECT_EQ(colour.All(),
              (std::vector<uint32_t>{0x101010, 0x101010, 0x101010, 0x101010, 0x101010, 0xC8BEB4, 0xC8BEB4, 0xC8BEB4}));

    EXPECT_EQ(PatBlt(colour.hdc, 0, 0, 4, 2, SRCCOPY), FALSE);  // needs a source
    SelectObject(colour.hdc, GetStockObject(NULL_BRUSH));
    EXPECT_EQ(PatBlt(colour.hdc, 0, 0, 4, 2, PATCOPY), TRUE);  // the null brush paints nothing
    // This one pixel covers both calls before it: the refused operation and the null brush must
    // each have left it alone.
    EXPECT_EQ(colour.At(0, 0), 0x101010u);
    // BLACKNESS uses no pattern, so it paints even though the null brush is still selected.
    EXPECT_EQ(PatBlt(colour.hdc, 0, 0, 1, 1, BLACKNESS), TRUE);
    EXPECT_EQ(colour.At(0, 0), 0u);

    SelectObject(colour.hdc, oldColour);
    DeleteObject(light);
}

// A one-bit bitmap can hold only black or white, so the brush colour is reduced before painting:
// the light brush gives 1 and the dark one 0.
TEST_P(BothPaths, OnMonochromeABrushPaintsTheNearerOfBlackAndWhite)
{
    OUR_RULE("a colour brush is never dithered; the platform dithers one that is neither black nor white");
    Canvas mono(4, 2, 1, 0);
    HBRUSH light = CreateSolidBrush(RGB(200, 190, 180));
    HBRUSH dark = CreateSolidBrush(RGB(100, 90, 80));
    HGDIOBJ oldMono = SelectObject(mono.hdc, light);
    PatBlt(mono.hdc, 0, 0, 2, 2, PATCOPY);
    SelectObject(mono.hdc, dark);
    // The pixel is set to 1 first; otherwise the dark brush's 0 could not be told from a fill that
    // did nothing.
    mono.Set(3, 0, 1);
    PatBlt(mono.hdc, 3, 0, 1, 1, PATCOPY);
    const std::vector<uint32_t> ours{1, 1, 0, 0, 1, 1, 0, 0};
    const std::vector<uint32_t> dithered{0, 1, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(mono.All(), conformance::OnOurLayer() ? ours : dithered);
    SelectObject(mono.hdc, oldMono);
    DeleteObject(light);
    DeleteObject(dark);
}

// Right and bottom are exclusive: {4, 2, 100, 100} on 6 x 4 pixels fills columns 4 and 5 of rows 2
// and 3, which is 4 pixels. In the largest case the width does not fit in an int, so right - left
// cannot be taken directly.
TEST_P(BothPaths, FillRectIsClippedAndExcludesRightAndBottom)
{
    const int w = 6, h = 4;
    struct Case {
        const char* what;
        RECT rc;
        int changed;
    } cases[] = {
        {"inside", {1, 1, 3, 2}, 2},
        {"whole", {0, 0, w, h}, w * h},
        {"past right and bottom", {4, 2, 100, 100}, 4},
        {"negative left and top", {-3, -3, 2, 1}, 2},
        {"empty", {2, 2, 2, 3}, 0},
        {"wholly outside", {6, 0, 9, 4}, 0},
        {"wholly above", {0, -5, 6, -1}, 0},
        {"largest", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, w * h},
    };
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(w, h, 32, 0x00FFFFFF);
        // A brush other than the default is selected first, so a fill that put back the default
        // instead of the previous brush would be caught.
        HGDIOBJ before = SelectObject(canvas.hdc, GetStockObject(GRAY_BRUSH));
        // The result is 1 even for an empty or wholly clipped rectangle.
        EXPECT_EQ(FillRect(canvas.hdc, &c.rc, brush), 1);
        EXPECT_EQ(SelectObject(canvas.hdc, before), GetStockObject(GRAY_BRUSH));  // its own brush put back
        int changed = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                bool inside = x >= c.rc.left && x < c.rc.right && y >= c.rc.top && y < c.rc.bottom;
                EXPECT_EQ(canvas.At(x, y), inside ? 0x00010203u : 0x00FFFFFFu) << x << "," << y;
                changed += inside;
            }
        }
        EXPECT_EQ(changed, c.changed);
    }
    DeleteObject(brush);
}

TEST(GdiPixels, SetAndGetPixel)
{
    Canvas colour(3, 2, 32);
    // SetPixel returns the colour actually stored, which on a 32-bit bitmap is the one asked for.
    EXPECT_EQ(SetPixel(colour.hdc, 2, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(colour.At(2, 1), 0x000A141Eu);
    EXPECT_EQ(GetPixel(colour.hdc, 2, 1), RGB(10, 20, 30));
    colour.Set(0, 0, 0xAB102030);  // the unused top byte is not part of the colour
    EXPECT_EQ(GetPixel(colour.hdc, 0, 0), RGB(0x10, 0x20, 0x30));

    // Nine pixels take up more than one byte, so pixels 7 and 8 fall on either side of a byte
    // boundary. The returned colour is the black or white that was stored, not the grey requested.
    Canvas mono(9, 1, 1);
    EXPECT_EQ(SetPixel(mono.hdc, 8, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(SetPixel(mono.hdc, 7, 0, RGB(60, 60, 60)), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mono.hdc, 8, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mono.hdc, 7, 0), RGB(0, 0, 0));

    // The first four points lie one pixel beyond each edge; the last takes both coordinates to
    // their extremes.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, INT_MAX}})
        EXPECT_EQ(GetPixel(colour.hdc, x, y), CLR_INVALID);
}

// SetPixel returns -1, by its documentation, for a pixel outside the clipping region.
TEST(GdiPixels, SetPixelOutsideTheBitmapFails)
{
    WINE_DEPARTS("SetPixel outside the bitmap returns 0");
    Canvas colour(3, 2, 32);
    // Colour 0 is used so that a returned 0 would look like a successful black write, which is
    // what sets CLR_INVALID apart as the failure value.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, INT_MAX}})
        EXPECT_EQ(SetPixel(colour.hdc, x, y, 0), conformance::OnWine() ? 0 : CLR_INVALID);
}

}  // namespace
