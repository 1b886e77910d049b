// Packed DIB decoding: the forms the program stores, the optional ones, and a table of malformed data.
#include "formats/dib_decode.h"
#include "gdi32/gdi_internal.h"
#include "support/bitmap.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using support::Bytes;
using support::PutLe;

// Builds packed DIBs byte by byte and checks what the decoder makes of them. Dib and CoreDib
// assemble the data from header fields, palette, masks and stored rows without checking them, so
// the same helpers serve valid and malformed input. The tests compare decoded pixels top-down as
// 0x00RRGGBB, cut valid samples at every length, match the parser's reason for each defect, and
// look at the layout of icon images. Those that turn many samples into bitmaps also compare the
// count of live GDI objects before and after, so a leak on success or failure shows.
struct Header {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
};

// Header, colour table (0x00RRGGBB values stored as blue, green, red, 0) and the rows as stored; a later
// header version's extra fields are zero but for the masks given.
Bytes Dib(const Header& h, const std::vector<uint32_t>& palette, const Bytes& rows,
          const std::vector<uint32_t>& masks = {})
{
    Bytes b;
    PutLe(b, h.size, 4);
    PutLe(b, static_cast<uint32_t>(h.width), 4);
    PutLe(b, static_cast<uint32_t>(h.height), 4);
    PutLe(b, h.planes, 2);
    PutLe(b, h.bitCount, 2);
    PutLe(b, h.compression, 4);
    // Offset 20, the image size. It is the true length of the rows here; WithImageSize overwrites
    // it for the cases that need another value.
    PutLe(b, static_cast<uint32_t>(rows.size()), 4);
    PutLe(b, 3780, 4);
    PutLe(b, 3780, 4);
    PutLe(b, h.clrUsed, 4);
    PutLe(b, 0, 4);
    // The masks start at offset 40. Behind a 40-byte header they follow it as separate data; in a
    // larger header the same bytes are fields of the header itself.
    for (uint32_t m : masks)
        PutLe(b, m, 4);
    // Pads up to the declared size, never cutting off the masks. Sizes above 124 are left alone:
    // the malformed cases declare 4000 and 0xFFFFFFFF bytes and need data that falls short of
    // them.
    if (h.size > 40 && h.size <= 124)
        b.resize(std::max<size_t>(b.size(), h.size), 0);
    for (uint32_t c : palette)
        PutLe(b, c, 4);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// The 12-byte core header: 16-bit sizes, no compression, a table of 3-byte entries.
Bytes CoreDib(uint16_t width, uint16_t height, uint16_t bitCount, const std::vector<uint32_t>& palette,
              const Bytes& rows)
{
    Bytes b;
    // The core header has no colour count, so a picture of 8 bits or fewer needs its full table: 2
    // entries at 1 bit, 256 at 8 bits.
    PutLe(b, 12, 4);
    PutLe(b, width, 2);
    PutLe(b, height, 2);
    PutLe(b, 1, 2);
    PutLe(b, bitCount, 2);
    for (uint32_t c : palette)
        PutLe(b, c, 3);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// Red, green, blue, black and white in the form the tests read pixels back. Black is also what
// they expect for a palette index past the table and for pixels a run-length stream skips.
constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, K = 0x000000, W = 0xFFFFFF;

// A 5x2 24-bit picture stored bottom-up: 15 bytes of pixels and 1 of padding per row.
Bytes Colour24()
{
    // The padding bytes are 0xEE rather than zero, so a decoder that took padding for pixels, or
    // got the row length wrong, would give visibly different colours.
    Bytes rows = {
        // bottom row: white, black, red, green, blue
        0xFF,
        0xFF,
        0xFF,
        0,
        0,
        0,
        0,
        0,
        0xFF,
        0,
        0xFF,
        0,
        0xFF,
        0,
        0,
        0xEE,
        // top row: (1,2,3) and four of (0x10,0x20,0x30)
        3,
        2,
        1,
        0x30,
        0x20,
        0x10,
        0x30,
        0x20,
        0x10,
        0x30,
        0x20,
        0x10,
        0x30,
        0x20,
        0x10,
        0xEE,
    };
    // A positive height means the first stored row is the bottom one, so decoding must swap the
    // two rows.
    return Dib({40, 5, 2, 1, 24}, {}, rows);
}

// A 10x2 black-and-white mask stored bottom-up, with junk in the row padding.
Bytes Mask1(uint32_t colour0 = K, uint32_t colour1 = W)
{
    Bytes rows = {0b10110000, 0b01111111, 0xAA, 0xAA,   // bottom: 1011000001, then junk bits and padding
                  0b00000000, 0b11000000, 0x55, 0x55};  // top: 0000000011
    return Dib({40, 10, 2, 1, 1, 0, 2}, {colour0, colour1}, rows);
}

// The expected pixels of Mask1 with its default colours. In the second stored row, 00000000 and
// the first two bits of 11000000 give eight black and two white pixels.
const std::vector<uint32_t> kMaskTop = {K, K, K, K, K, K, K, K, W, W};
const std::vector<uint32_t> kMaskBottom = {W, K, W, W, K, K, K, K, K, W};

std::vector<uint32_t> Concat(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes WithImageSize(Bytes dib, uint32_t imageSize)
{
    // The image size field sits at offset 20 as four little-endian bytes. The copy is changed, not
    // the caller's data.
    for (int i = 0; i < 4; ++i)
        dib[20 + i] = static_cast<uint8_t>(imageSize >> (8 * i));
    return dib;
}

}  // namespace

TEST(Dib, DecodesEachSupportedForm)
{
    // The bytes 0x30, 0x20, 0x10 of Colour24 are blue, green and red, which makes 0x102030.
    const uint32_t X = 0x102030;
    Bytes topDown = Colour24();
    // The height is the four bytes at offset 8, and -2 is 0xFFFFFFFE, stored as FE FF FF FF. The
    // rows are unchanged, so the expected pixels come in stored order.
    topDown[8] = 0xFE;  // height -2
    topDown[9] = topDown[10] = topDown[11] = 0xFF;
    const Bytes colour = Colour24();
    // All 256 entries must be present in a core table. The picture uses indexes 1 and 255, so a
    // table read short or with the wrong entry size shows.
    std::vector<uint32_t> core256(256, K);
    core256[1] = R;
    core256[255] = B;
    // Reuses the rows of Colour24, which start after its 40-byte header, behind a 124-byte one;
    // the pixels must come out the same.
    Bytes v5 = Dib({124, 5, 2, 1, 24}, {}, Bytes(colour.begin() + 40, colour.end()));

    // Wide rows go four pixels at a time, the rest one by one.
    Bytes wideRows;
    std::vector<uint32_t> widePixels;
    // 33 is eight groups of four and one left over, so both paths run on each row. The byte values
    // go from 0 to 197 without repeating, so a swapped channel or a shifted pixel cannot go
    // unnoticed.
    for (int i = 0; i < 2 * 33; ++i) {
        uint8_t b = static_cast<uint8_t>(3 * i), g = static_cast<uint8_t>(3 * i + 1),
                r = static_cast<uint8_t>(3 * i + 2);
        wideRows.insert(wideRows.end(), {b, g, r});
        if (i % 33 == 32)
            wideRows.push_back(0xEE);  // padding to 100 bytes
        widePixels.push_back(uint32_t{r} << 16 | g << 8 | b);
    }
    // The pixels were collected in stored order, bottom row first; rotating by one row of 33 puts
    // the top row in front.
    std::rotate(widePixels.begin(), widePixels.begin() + 33, widePixels.end());  // bottom-up

    struct Case {
        const char* name;
        Bytes dib;
        int bitsPerPixel;
        std::vector<uint32_t> pixels;
    };
    // Two-entry black and white tables, in either order, must stay at 1 bit; the rest become
    // 32-bit. Narrow channels are stretched to 8 bits: 16 of 31 gives 0x84, 1 of 63 gives 0x04 and
    // 512 of 1023 gives 0x80. In "RLE8 jump", the bytes 0, 2, 1, 1 move one right and one up from
    // the bottom left, so the green pixel lands in the centre of the 3x3 picture. In the RLE4
    // case, 5, 0x12 gives indexes 1 2 1 2 1, and the five literal indexes take three bytes plus
    // one of padding.
    const Case cases[] = {
        {"24-bit, 33 wide", Dib({40, 33, 2, 1, 24}, {}, wideRows), 32, widePixels},
        {"24-bit bottom-up, padded rows", Colour24(), 32, {0x010203, X, X, X, X, W, K, R, G, B}},
        {"24-bit top-down", topDown, 32, {W, K, R, G, B, 0x010203, X, X, X, X}},
        {"24-bit behind a larger header", v5, 32, {0x010203, X, X, X, X, W, K, R, G, B}},
        {"24-bit with an unused colour table", Dib({40, 1, 1, 1, 24, 0, 2}, {R, G}, {1, 2, 3, 0}), 32, {0x030201}},
        {"32-bit, alpha dropped", Dib({40, 2, 1, 1, 32}, {}, {1, 2, 3, 0xFF, 4, 5, 6, 0x80}), 32, {0x030201, 0x060504}},
        {"1-bit black and white", Mask1(), 1, Concat(kMaskTop, kMaskBottom)},
        {"1-bit black and white, table in the reserved byte", Mask1(0xAA000000, 0x55FFFFFF), 1,
         Concat(kMaskTop, kMaskBottom)},
        {"1-bit white and black", Mask1(W, K), 1, {W, W, W, W, W, W, W, W, K, K, K, W, K, K, W, W, W, W, W, K}},
        {"1-bit in colours", Dib({40, 3, 1, 1, 1, 0, 2}, {R, B}, {0b01000000, 0, 0, 0}), 32, {R, B, R}},
        {"1-bit, implied table of two", Dib({40, 2, 1, 1, 1}, {K, W}, {0b01000000, 0, 0, 0}), 1, {K, W}},
        {"1-bit, a table of one", Dib({40, 2, 1, 1, 1, 0, 1}, {W}, {0b01000000, 0, 0, 0}), 32, {W, K}},
        {"4-bit", Dib({40, 3, 1, 1, 4, 0, 3}, {R, G, B}, {0x12, 0x0F, 0, 0}), 32, {G, B, R}},
        {"8-bit, index past the table is black", Dib({40, 3, 1, 1, 8, 0, 2}, {R, G}, {1, 0, 7, 0}), 32, {G, R, K}},
        {"16-bit 5-5-5, padded rows",
         Dib({40, 3, 1, 1, 16}, {}, {0xFF, 0x7F, 0x10, 0x00, 0x00, 0x7C, 0xEE, 0xEE}),
         32,
         {W, 0x000084, R}},
        {"16-bit bit fields 5-6-5",
         Dib({40, 2, 1, 1, 16, 3}, {}, {0xE0, 0x07, 0x20, 0x00}, {0xF800, 0x07E0, 0x001F}),
         32,
         {G, 0x000400}},
        {"16-bit bit fields inside a 52-byte header",
         Dib({52, 2, 1, 1, 16, 3}, {}, {0xE0, 0x07, 0x20, 0x00}, {0xF800, 0x07E0, 0x001F}),
         32,
         {G, 0x000400}},
        {"32-bit bit fields in a V4 header",
         Dib({108, 1, 1, 1, 32, 3}, {}, {1, 2, 3, 0xFF}, {0xFF0000, 0xFF00, 0xFF}),
         32,
         {0x030201}},
        {"32-bit bit fields, blue and red swapped",
         Dib({40, 1, 1, 1, 32, 3}, {}, {1, 2, 3, 0}, {0xFF, 0xFF00, 0xFF0000}),
         32,
         {0x010203}},
        {"32-bit bit fields 10-10-10 in a V5 header",
         Dib({124, 2, 1, 1, 32, 3}, {}, {0, 0, 0xF0, 0x3F, 0, 0, 0, 0x20}, {0x3FF00000, 0xFFC00, 0x3FF}),
         32,
         {R, 0x800000}},
        {"32-bit uncompressed V5 header ignores its masks",
         Dib({124, 1, 1, 1, 32}, {}, {1, 2, 3, 4}, {0xFF, 0, 0}),
         32,
         {0x030201}},
        {"core header, 24-bit", CoreDib(2, 1, 24, {}, {1, 2, 3, 4, 5, 6, 0, 0}), 32, {0x030201, 0x060504}},
        {"core header, black and white", CoreDib(2, 1, 1, {K, W}, {0b01000000, 0, 0, 0}), 1, {K, W}},
        {"core header, 8-bit", CoreDib(2, 1, 8, core256, {1, 255, 0, 0}), 32, {R, B}},
        // Bottom row: a run of three and an end of line; top row: three as they are, padded, then the end.
        {"RLE8 runs and literals",
         Dib({40, 4, 2, 1, 8, 1, 4}, {K, R, G, B}, {3, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 1}),
         32,
         {G, B, R, K, R, R, R, K}},
        {"RLE8 jump",
         Dib({40, 3, 3, 1, 8, 1, 4}, {K, R, G, B}, {0, 2, 1, 1, 1, 2, 0, 1}),
         32,
         {K, K, K, K, G, K, K, K, K}},
        {"RLE8 run past the width is cut", Dib({40, 2, 1, 1, 8, 1, 2}, {K, R}, {5, 1, 0, 1}), 32, {R, R}},
        {"RLE4 alternating runs and an odd literal",
         Dib({40, 5, 2, 1, 4, 2, 3}, {K, R, G}, {5, 0x12, 0, 0, 0, 5, 0x12, 0x01, 0x20, 0, 0, 1}),
         32,
         {R, G, K, R, G, R, G, R, G, R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, so a leak is reported under the name of the case that caused
        // it.
        size_t live = GdiLiveObjects();
        HBITMAP hbm = GdiBitmapFromPackedDib(c.dib.data(), c.dib.size());
        // Fatal, unlike the checks below, since these need a bitmap to read.
        ASSERT_NE(hbm, nullptr);
        int bitsPerPixel = 0;
        EXPECT_EQ(support::BitmapImage(hbm, &bitsPerPixel).pixels, c.pixels);
        // Pixels read back the same at either depth, so the depth needs a check of its own.
        EXPECT_EQ(bitsPerPixel, c.bitsPerPixel);
        EXPECT_TRUE(DeleteObject(hbm));
        EXPECT_EQ(GdiLiveObjects(), live);
    }
}

TEST(Dib, MonochromeRowsHaveCleanPadding)
{
    // The sample has junk both in the six spare bits of the second byte and in the two padding
    // bytes of each row.
    Bytes mask = Mask1();
    HBITMAP hbm = GdiBitmapFromPackedDib(mask.data(), mask.size());
    GdiPixels bits;
    ASSERT_TRUE(GdiBitmapBits(hbm, bits));
    // The byte offsets below are right only for a 1-bit bitmap.
    ASSERT_EQ(bits.bitsPerPixel, 1);
    // The second byte of the second row, which is the bottom row of the picture. It is stored as
    // 01111111; the first two bits are pixels 8 and 9, and the other six must become 0.
    EXPECT_EQ(bits.bits[bits.pitch + 1], 0b01000000) << "junk bits past the width are cleared";
    // The top row: its ten pixels fill bytes 0 and 1 in part, and the rest up to the pitch must be
    // zero although 0x55 was stored there.
    for (int byte = 2; byte < bits.pitch; ++byte)
        EXPECT_EQ(bits.bits[byte], 0) << byte;
    DeleteObject(hbm);
}

TEST(Dib, EveryTruncationIsRejected)
{
    // No sample may carry spare bytes at its end, or a cut there would still be a valid picture.
    // The padding of the last row counts as part of the data: Colour24 is 72 bytes long and must
    // be refused at 71.
    const Bytes samples[] = {
        Colour24(),
        Mask1(),
        Dib({40, 3, 1, 1, 8, 0, 2}, {R, G}, {1, 0, 7, 0}),
        Dib({40, 2, 1, 1, 16, 3}, {}, {0xE0, 0x07, 0x20, 0x00}, {0xF800, 0x07E0, 0x001F}),
        CoreDib(2, 1, 24, {}, {1, 2, 3, 4, 5, 6, 0, 0}),
        // Image size 0: only the stream's own marks say where it ends.
        WithImageSize(Dib({40, 4, 2, 1, 8, 1, 4}, {K, R, G, B}, {3, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 1}), 0),
        Dib({40, 5, 2, 1, 4, 2, 3}, {K, R, G}, {5, 0x12, 0, 0, 0, 5, 0x12, 0x01, 0x20, 0, 0, 1}),
    };
    size_t live = GdiLiveObjects();
    for (const Bytes& whole : samples) {
        for (size_t size = 0; size < whole.size(); ++size) {
            // A copy of exactly `size` bytes, so a read past it shows under the address sanitizer.
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
            // Size 0 is passed with a null pointer, so that combination is covered too.
            EXPECT_EQ(GdiBitmapFromPackedDib(cut.empty() ? nullptr : cut.data(), cut.size()), nullptr) << size;
        }
        // The whole sample must decode; otherwise the rejections above could come from some other
        // defect in it.
        HBITMAP hbm = GdiBitmapFromPackedDib(whole.data(), whole.size());
        EXPECT_NE(hbm, nullptr);
        DeleteObject(hbm);
    }
    EXPECT_EQ(GdiLiveObjects(), live);
}

TEST(Dib, MalformedDataIsRejectedWithItsReason)
{
    // Sixteen zero bytes hold more than a 1x1 picture needs at any valid depth, so these cases
    // fail for the field under test and not for missing rows.
    const Bytes row(16, 0);
    const std::vector<uint32_t> k565 = {0xF800, 0x07E0, 0x001F};
    struct Case {
        const char* name;
        Bytes dib;
        // Matching the reason shows that the intended check refused the data, not another one that
        // happened to fail first.
        const char* reason;  // a part of what the parser says
    };
    // Many values sit just past a limit or where arithmetic would wrap. INT32_MIN has no positive
    // counterpart in 32 bits. A table of 0x40000000 entries of 4 bytes is 2^32 bytes, which is 0
    // in 32-bit arithmetic. A 5x2 picture at 24 bits needs 2 x 16 = 32 bytes and gets 31. The
    // masks 0xF800 and 0x1FE0 share bits 11 and 12. The huge run-length picture has a complete
    // two-byte stream, so only the limit on the decoded size can refuse it.
    const Case cases[] = {
        {"header size 0", Dib({0, 1, 1}, {}, row), "header size"},
        {"header size 39", Dib({39, 1, 1}, {}, row), "header size"},
        {"core header cut short", Bytes{12, 0, 0, 0, 1, 0, 1, 0}, "header runs past"},
        {"header larger than the data", Dib({4000, 1, 1}, {}, row), "header runs past"},
        {"header size 0xFFFFFFFF", Dib({0xFFFFFFFF, 1, 1}, {}, row), "header runs past"},
        {"width 0", Dib({40, 0, 1}, {}, row), "width"},
        {"width -1", Dib({40, -1, 1}, {}, row), "width"},
        {"width INT32_MIN", Dib({40, INT32_MIN, 1}, {}, row), "width"},
        {"core width 0", CoreDib(0, 1, 24, {}, row), "width"},
        {"height 0", Dib({40, 1, 0}, {}, row), "height"},
        {"height INT32_MIN", Dib({40, 1, INT32_MIN}, {}, row), "height"},
        {"planes 0", Dib({40, 1, 1, 0}, {}, row), "plane"},
        {"planes 2", Dib({40, 1, 1, 2}, {}, row), "plane"},
        {"bit count 0", Dib({40, 1, 1, 1, 0}, {}, row), "bit count"},
        {"bit count 2", Dib({40, 1, 1, 1, 2}, {}, row), "bit count"},
        {"bit count 48", Dib({40, 1, 1, 1, 48}, {}, row), "bit count"},
        {"bit count 0xFFFF", Dib({40, 1, 1, 1, 0xFFFF}, {}, row), "bit count"},
        {"core header at 32 bits", CoreDib(1, 1, 32, {}, row), "core header"},
        {"embedded JPEG", Dib({40, 1, 1, 1, 24, 4}, {}, row), "compression"},
        {"embedded PNG", Dib({40, 1, 1, 1, 24, 5}, {}, row), "compression"},
        {"RLE8 at 4 bits", Dib({40, 1, 1, 1, 4, 1}, {}, row), "RLE8 needs 8"},
        {"RLE4 at 8 bits", Dib({40, 1, 1, 1, 8, 2}, {}, row), "RLE4 needs 4"},
        {"RLE8 top-down", Dib({40, 1, -1, 1, 8, 1, 1}, {K}, {0, 1}), "top-down"},
        {"RLE8 with no end", Dib({40, 2, 1, 1, 8, 1, 1}, {K}, {2, 0}), "ends before"},
        {"RLE8 cut inside a jump", Dib({40, 2, 2, 1, 8, 1, 1}, {K}, {0, 2, 1}), "ends before"},
        {"RLE8 literal past the data", Dib({40, 8, 1, 1, 8, 1, 1}, {K}, {0, 5, 0, 0, 0, 0}), "ends before"},
        {"RLE4 literal past the data", Dib({40, 8, 1, 1, 4, 2, 1}, {K}, {0, 5, 0, 0, 0}), "ends before"},
        {"RLE8 jump above the picture", Dib({40, 2, 2, 1, 8, 1, 1}, {K}, {0, 2, 0, 3, 0, 1}), "jump leaves"},
        {"RLE8 jump to the row past the top, right of its start", Dib({40, 2, 2, 1, 8, 1, 1}, {K}, {0, 2, 1, 2, 0, 1}),
         "jump leaves"},
        {"RLE8 image size past the data", WithImageSize(Dib({40, 2, 1, 1, 8, 1, 1}, {K}, {0, 1}), 3),
         "shorter than the header's image size"},
        {"bit fields at 24 bits", Dib({40, 1, 1, 1, 24, 3}, {}, row, k565), "16 or 32"},
        {"bit fields at 8 bits", Dib({40, 1, 1, 1, 8, 3}, {}, row, k565), "16 or 32"},
        {"masks past the end", Dib({40, 1, 1, 1, 16, 3}, {}, {}), "masks run past"},
        {"masks all empty", Dib({40, 1, 1, 1, 32, 3}, {}, row, {0, 0, 0}), "empty"},
        {"masks overlap", Dib({40, 1, 1, 1, 16, 3}, {}, row, {0xF800, 0x1FE0, 0x1F}), "overlap"},
        {"mask in two runs", Dib({40, 1, 1, 1, 16, 3}, {}, row, {0xF00F, 0x07E0, 0}), "one run"},
        {"mask wider than 16 bits", Dib({40, 1, 1, 1, 16, 3}, {}, row, {0x1F0000, 0x07E0, 0x1F}), "wider"},
        {"three colours for 1 bit", Dib({40, 1, 1, 1, 1, 0, 3}, {K, W, R}, row), "longer than"},
        {"257 colours for 8 bits", Dib({40, 1, 1, 1, 8, 0, 257}, std::vector<uint32_t>(257), row), "longer than"},
        {"8-bit table past the end", Dib({40, 1, 1, 1, 8}, {R, G}, row), "colour table runs past"},
        {"core 8-bit table past the end", CoreDib(1, 1, 8, {R, G}, row), "colour table runs past"},
        {"24-bit table past the end", Dib({40, 1, 1, 1, 24, 0, 0x40000000}, {}, row), "colour table runs past"},
        {"24-bit table of 0xFFFFFFFF", Dib({40, 1, 1, 1, 24, 0, 0xFFFFFFFF}, {}, row), "colour table runs past"},
        {"rows past the end", Dib({40, 5, 2}, {}, Bytes(31, 0)), "rows run past"},
        {"16-bit rows past the end", Dib({40, 3, 2, 1, 16}, {}, Bytes(15, 0)), "rows run past"},
        {"width far past the data", Dib({40, 0x7FFFFFFF, 1}, {}, row), "rows run past"},
        {"height far past the data", Dib({40, 1, 0x7FFFFFFF}, {}, row), "rows run past"},
        {"top-down height far past the data", Dib({40, 1, -0x7FFFFFFF}, {}, row), "rows run past"},
        {"both sizes huge", Dib({40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 32}, {}, row), "rows run past"},
        {"huge 1-bit colour picture", Dib({40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 1, 0, 2}, {R, B}, row), "rows run past"},
        {"huge run-length picture", Dib({40, 0x10000, 0x10000, 1, 8, 1, 1}, {K}, {0, 1}), "2 GiB"},
    };
    size_t live = GdiLiveObjects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same data goes through both entry points: the bitmap function must return null, and
        // the parser, called directly, tells why.
        EXPECT_EQ(GdiBitmapFromPackedDib(c.dib.data(), c.dib.size()), nullptr);
        DibLayout layout;
        // Reset for each case, so a reason left from the one before cannot satisfy the check.
        const char* why = nullptr;
        EXPECT_FALSE(ParsePackedDib(c.dib.data(), c.dib.size(), layout, DibKind::Picture, &why));
        // Fatal because building a std::string from a null pointer on the next line would be
        // undefined.
        ASSERT_NE(why, nullptr);
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
    }
    // Rejected data must leave no bitmap behind.
    EXPECT_EQ(GdiLiveObjects(), live);
}

TEST(Dib, IconImagesSplitColourRowsAndMask)
{
    // A 2x2 4-bit icon image: stored height 4, XOR rows then the AND rows.
    Bytes rows = {0x10, 0, 0, 0, 0x01, 0, 0, 0,   // XOR, bottom-up
                  0x40, 0, 0, 0, 0x80, 0, 0, 0};  // AND, bottom-up
    // The header gives height 4 for a picture of 2 rows, as icon images count the colour rows and
    // the mask rows together.
    Bytes image = Dib({40, 2, 4, 1, 4, 0, 2}, {R, G}, rows);
    DibLayout layout;
    ASSERT_TRUE(ParsePackedDib(image.data(), image.size(), layout, DibKind::IconImage));
    EXPECT_EQ(layout.height, 2);
    EXPECT_EQ(layout.form, DibForm::Colour);
    ASSERT_NE(layout.andMask, nullptr);
    // Two colour rows of 4 bytes each come first, so the mask starts 8 bytes after them.
    EXPECT_EQ(layout.andMask, layout.rows + 8);
    // A mask row has 2 bits here and is padded to 4 bytes like other DIB rows.
    EXPECT_EQ(layout.andRowBytes, 4u);
    std::vector<uint32_t> pixels(4);
    // The last argument is the distance between output rows in bytes: 2 pixels of 4 bytes.
    DecodeDibRows(layout, reinterpret_cast<uint8_t*>(pixels.data()), 8);
    // The first stored row, 0x10, is indexes 1 and 0, green and red, and belongs at the bottom;
    // 0x01 gives red and green on top.
    EXPECT_EQ(pixels, (std::vector<uint32_t>{R, G, G, R}));

    // Only a padding byte of the last mask row goes, yet a 4-bit image needs its mask complete.
    image.resize(image.size() - 1);
    EXPECT_FALSE(ParsePackedDib(image.data(), image.size(), layout, DibKind::IconImage)) << "mask cut short";
    // The stored height must split evenly into colour and mask rows, which 3 does not.
    Bytes odd = Dib({40, 2, 3, 1, 4, 0, 2}, {R, G}, rows);
    EXPECT_FALSE(ParsePackedDib(odd.data(), odd.size(), layout, DibKind::IconImage)) << "odd stored height";
    // A 32-bit image may come without its mask: its alpha says what shows.
    Bytes argb = Dib({40, 2, 2, 1, 32}, {}, {1, 2, 3, 0x80, 4, 5, 6, 0xFF});
    ASSERT_TRUE(ParsePackedDib(argb.data(), argb.size(), layout, DibKind::IconImage));
    // The same layout object held a mask from the first parse, so this also shows that the old
    // pointer does not survive.
    EXPECT_EQ(layout.andMask, nullptr);
    // Four more bytes are exactly one mask row for a width of 2, so the mask is now found behind
    // the colour row.
    argb.resize(argb.size() + 4);
    ASSERT_TRUE(ParsePackedDib(argb.data(), argb.size(), layout, DibKind::IconImage));
    EXPECT_EQ(layout.andMask, layout.rows + 8);
    Bytes rle = Dib({40, 2, 4, 1, 4, 2, 2}, {R, G}, {0, 1});
    // The stream is only the end mark, which is valid for a picture. This proves that the refusal
    // below comes from the icon rule and not from the data.
    EXPECT_TRUE(ParsePackedDib(rle.data(), rle.size(), layout, DibKind::Picture));
    EXPECT_FALSE(ParsePackedDib(rle.data(), rle.size(), layout, DibKind::IconImage)) << "run-length icon image";
}
