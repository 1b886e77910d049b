// Packed DIB decoding: the forms the program stores, the optional ones, and a table of malformed data.
#include "gdi32/dib_decode.h"
#include "gdi32/gdi_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds packed DIBs byte by byte from a few header fields, a colour table and stored rows,
// decodes them and compares the pixels top-down, or expects a refusal. The fields are filled in
// order by brace lists, and those left out keep the defaults of a valid 24-bit header, so a
// malformed case need change only what it is about. The live object count is taken before and
// after, so neither a decoded bitmap nor a refused one may leave an object behind.
struct Header {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
};

// Appends the low n bytes, lowest first, with n at most 4: the value 0x0102 with n 2 gives 02 01.
// A colour 0x00RRGGBB thus comes out in the table's blue, green, red, 0 order.
void Put(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Header, colour table (0x00RRGGBB values stored as blue, green, red, 0) and the rows as stored.
Bytes Dib(const Header& h, const std::vector<uint32_t>& palette, const Bytes& rows)
{
    // Forty header bytes are written whatever `h.size` says, and the table whatever `clrUsed`
    // says, so a test can make the stated sizes disagree with the data.
    Bytes b;
    Put(b, h.size, 4);
    Put(b, static_cast<uint32_t>(h.width), 4);
    Put(b, static_cast<uint32_t>(h.height), 4);
    Put(b, h.planes, 2);
    Put(b, h.bitCount, 2);
    Put(b, h.compression, 4);
    Put(b, static_cast<uint32_t>(rows.size()), 4);
    Put(b, 3780, 4);
    Put(b, 3780, 4);
    Put(b, h.clrUsed, 4);
    Put(b, 0, 4);
    // The table must start at the stated header size, so the header grows before the table is
    // added. Sizes outside 41 to 124 are stored but add no bytes; 4000 therefore points past the
    // end.
    if (h.size > 40 && h.size <= 124)
        b.resize(h.size, 0);  // a later header version: its extra fields zero
    for (uint32_t c : palette)
        Put(b, c, 4);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// The bitmap's pixels, top-down: XRGB values, or 0/1 per pixel for a monochrome one.
std::vector<uint32_t> Pixels(HBITMAP hbm, int& bitsPerPixel)
{
    // On failure the result is empty and `bitsPerPixel` keeps the caller's value.
    BitmapBits bits;
    if (!GdiBitmapBits(hbm, bits))
        return {};
    bitsPerPixel = bits.bitsPerPixel;
    std::vector<uint32_t> out;
    for (int y = 0; y < bits.height; ++y) {
        const uint8_t* row = bits.bits + static_cast<size_t>(y) * bits.stride;
        for (int x = 0; x < bits.width; ++x) {
            if (bits.bitsPerPixel == 1) {
                // The leftmost pixel is the top bit: x = 9 reads byte 1, shifted right by 6.
                out.push_back((row[x / 8] >> (7 - x % 8)) & 1);
            } else {
                uint32_t p;
                // All four bytes are kept, so a decoder that lets the alpha byte through fails the
                // comparison.
                std::memcpy(&p, row + 4 * x, 4);
                out.push_back(p);
            }
        }
    }
    return out;
}

constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, K = 0x000000, W = 0xFFFFFF;

// A 5x2 24-bit picture stored bottom-up: 15 bytes of pixels and 1 of padding per row.
Bytes Colour24()
{
    // The padding bytes are 0xEE rather than 0, so a decoder that takes them for pixels gives a
    // wrong colour.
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
    return Dib({40, 5, 2, 1, 24}, {}, rows);
}

// A 10x2 black-and-white mask stored bottom-up, with junk in the row padding.
Bytes Mask1(uint32_t colour0 = K, uint32_t colour1 = W)
{
    // Ten pixels need two bytes, and each row is padded to four; the six low bits of the second
    // byte lie past the width.
    Bytes rows = {0b10110000, 0b01111111, 0xAA, 0xAA,   // bottom: 1011000001, then junk bits and padding
                  0b00000000, 0b11000000, 0x55, 0x55};  // top: 0000000011
    return Dib({40, 10, 2, 1, 1, 0, 2}, {colour0, colour1}, rows);
}

// The mask's rows as 0/1 values when colour 1 is white; Concat puts the top one first, as Pixels
// returns them.
const std::vector<uint32_t> kMaskTop = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
const std::vector<uint32_t> kMaskBottom = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1};

std::vector<uint32_t> Concat(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(Dib, DecodesEachSupportedForm)
{
    const uint32_t X = 0x102030;
    Bytes topDown = Colour24();
    // Bytes 8 to 11 hold the height, lowest byte first, so FE FF FF FF is -2. The stored rows are
    // unchanged, and so must come out in the opposite order.
    topDown[8] = 0xFE;  // height -2
    topDown[9] = topDown[10] = topDown[11] = 0xFF;
    const Bytes colour = Colour24();
    // Colour24 has no table, so its rows begin right after the 40 header bytes.
    Bytes v5 = Dib({124, 5, 2, 1, 24}, {}, Bytes(colour.begin() + 40, colour.end()));

    // Wide rows go four pixels at a time, the rest one by one.
    Bytes wideRows;
    std::vector<uint32_t> widePixels;
    // Thirty-three pixels are eight groups of four and one left over, so both ways of copying run
    // in each row. The bytes count from 0 to 197 without a repeat, so a misplaced one shows; the
    // first pixel is 0x020100.
    for (int i = 0; i < 2 * 33; ++i) {
        uint8_t b = static_cast<uint8_t>(3 * i), g = static_cast<uint8_t>(3 * i + 1),
                r = static_cast<uint8_t>(3 * i + 2);
        wideRows.insert(wideRows.end(), {b, g, r});
        if (i % 33 == 32)
            wideRows.push_back(0xEE);  // padding to 100 bytes
        widePixels.push_back(uint32_t{r} << 16 | g << 8 | b);
    }
    // The first 33 values are the bottom row; swapping the halves gives the top-down order of
    // Pixels.
    std::rotate(widePixels.begin(), widePixels.begin() + 33, widePixels.end());  // bottom-up

    struct Case {
        const char* name;
        Bytes dib;
        int bitsPerPixel;
        std::vector<uint32_t> pixels;
    };
    // A 1-bit picture stays monochrome only when its two table colours are black and white in
    // either order, the reserved byte ignored; white first inverts the bits. Other tables give 32
    // bits, as does a table of one, where index 1 is past the end and becomes black. In the 4-bit
    // case 0x12, 0x0F reads high half first as 1, 2, 0, and the F lies past the width. An unused
    // 24-bit table must still be skipped to find the rows.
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
        {"1-bit white and black", Mask1(W, K), 1, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 0}},
        {"1-bit in colours", Dib({40, 3, 1, 1, 1, 0, 2}, {R, B}, {0b01000000, 0, 0, 0}), 32, {R, B, R}},
        {"1-bit, implied table of two", Dib({40, 2, 1, 1, 1}, {K, W}, {0b01000000, 0, 0, 0}), 1, {0, 1}},
        {"1-bit, a table of one", Dib({40, 2, 1, 1, 1, 0, 1}, {W}, {0b01000000, 0, 0, 0}), 32, {W, K}},
        {"4-bit", Dib({40, 3, 1, 1, 4, 0, 3}, {R, G, B}, {0x12, 0x0F, 0, 0}), 32, {G, B, R}},
        {"8-bit, index past the table is black", Dib({40, 3, 1, 1, 8, 0, 2}, {R, G}, {1, 0, 7, 0}), 32, {G, R, K}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t live = GdiLiveObjects();
        HBITMAP hbm = GdiBitmapFromPackedDib(c.dib.data(), c.dib.size());
        ASSERT_NE(hbm, nullptr);
        int bitsPerPixel = 0;
        EXPECT_EQ(Pixels(hbm, bitsPerPixel), c.pixels);
        EXPECT_EQ(bitsPerPixel, c.bitsPerPixel);
        EXPECT_TRUE(DeleteObject(hbm));
        // The decoded bitmap counts as one live object, and deleting it must bring the count back.
        EXPECT_EQ(GdiLiveObjects(), live);
    }
}

TEST(Dib, MonochromeRowsHaveCleanPadding)
{
    Bytes mask = Mask1();
    HBITMAP hbm = GdiBitmapFromPackedDib(mask.data(), mask.size());
    BitmapBits bits;
    ASSERT_TRUE(GdiBitmapBits(hbm, bits));
    ASSERT_EQ(bits.bitsPerPixel, 1);
    // Byte 1 of the bottom row is stored as 0b01111111; only its top two bits are pixels 8 and 9.
    EXPECT_EQ(bits.bits[bits.stride + 1], 0b01000000) << "junk bits past the width are cleared";
    // Row 0 was stored with 0x55 in its padding, which must not be carried over.
    for (int byte = 2; byte < bits.stride; ++byte)
        EXPECT_EQ(bits.bits[byte], 0) << byte;
    DeleteObject(hbm);
}

TEST(Dib, EveryTruncationIsRejected)
{
    // Two of the samples have a colour table, so the cuts fall in the header, the table and the
    // rows.
    const Bytes samples[] = {Colour24(), Mask1(), Dib({40, 3, 1, 1, 8, 0, 2}, {R, G}, {1, 0, 7, 0})};
    size_t live = GdiLiveObjects();
    for (const Bytes& whole : samples) {
        // Even the last size is refused, though it lacks just one byte, which in the 24-bit sample
        // is padding: a row counts at its full padded length.
        for (size_t size = 0; size < whole.size(); ++size) {
            // A copy of exactly `size` bytes, so a read past it shows under the address sanitizer.
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
            // An empty vector may give any pointer, so size 0 is passed with an explicit null.
            EXPECT_EQ(GdiBitmapFromPackedDib(cut.empty() ? nullptr : cut.data(), cut.size()), nullptr) << size;
        }
        // The uncut data is accepted, so the refusals above come from the cut and not from the
        // sample.
        HBITMAP hbm = GdiBitmapFromPackedDib(whole.data(), whole.size());
        EXPECT_NE(hbm, nullptr);
        DeleteObject(hbm);
    }
    EXPECT_EQ(GdiLiveObjects(), live);
}

TEST(Dib, MalformedHeadersAreRejected)
{
    // Sixteen bytes hold the 4-byte row of a 1x1 24-bit picture, so {40, 1, 1, 0}, for instance,
    // has only its plane count against it.
    const Bytes row(16, 0);
    struct Case {
        const char* name;
        Bytes dib;
    };
    // The size cases are chosen for arithmetic. A table of 0x40000000 entries takes 2^32 bytes,
    // which is 0 in 32 bits, so a wrapped sum would seem to fit. A height of INT32_MIN has no
    // positive counterpart, whereas -0x7FFFFFFF can be negated and fails for lack of data. "Rows
    // past the end" is one byte short: 5x2 at 24 bits needs 32.
    const Case cases[] = {
        {"header size 0", Dib({0, 1, 1}, {}, row)},
        {"core header (12)", Dib({12, 1, 1}, {}, row)},
        {"header size 39", Dib({39, 1, 1}, {}, row)},
        {"header larger than the data", Dib({4000, 1, 1}, {}, row)},
        {"header size 0xFFFFFFFF", Dib({0xFFFFFFFF, 1, 1}, {}, row)},
        {"width 0", Dib({40, 0, 1}, {}, row)},
        {"width -1", Dib({40, -1, 1}, {}, row)},
        {"width INT32_MIN", Dib({40, INT32_MIN, 1}, {}, row)},
        {"height 0", Dib({40, 1, 0}, {}, row)},
        {"height INT32_MIN", Dib({40, 1, INT32_MIN}, {}, row)},
        {"planes 0", Dib({40, 1, 1, 0}, {}, row)},
        {"planes 2", Dib({40, 1, 1, 2}, {}, row)},
        {"bit count 0", Dib({40, 1, 1, 1, 0}, {}, row)},
        {"bit count 2", Dib({40, 1, 1, 1, 2}, {}, row)},
        {"bit count 16", Dib({40, 1, 1, 1, 16}, {}, row)},
        {"bit count 48", Dib({40, 1, 1, 1, 48}, {}, row)},
        {"bit count 0xFFFF", Dib({40, 1, 1, 1, 0xFFFF}, {}, row)},
        {"run-length compression", Dib({40, 1, 1, 1, 8, 1}, {}, row)},
        {"bit fields", Dib({40, 1, 1, 1, 32, 3}, {}, row)},
        {"embedded JPEG", Dib({40, 1, 1, 1, 24, 4}, {}, row)},
        {"three colours for 1 bit", Dib({40, 1, 1, 1, 1, 0, 3}, {K, W, R}, row)},
        {"257 colours for 8 bits", Dib({40, 1, 1, 1, 8, 0, 257}, std::vector<uint32_t>(257), row)},
        {"8-bit table past the end", Dib({40, 1, 1, 1, 8}, {R, G}, row)},
        {"24-bit table past the end", Dib({40, 1, 1, 1, 24, 0, 0x40000000}, {}, row)},
        {"24-bit table of 0xFFFFFFFF", Dib({40, 1, 1, 1, 24, 0, 0xFFFFFFFF}, {}, row)},
        {"rows past the end", Dib({40, 5, 2}, {}, Bytes(31, 0))},
        {"width far past the data", Dib({40, 0x7FFFFFFF, 1}, {}, row)},
        {"height far past the data", Dib({40, 1, 0x7FFFFFFF}, {}, row)},
        {"top-down height far past the data", Dib({40, 1, -0x7FFFFFFF}, {}, row)},
        {"both sizes huge", Dib({40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 32}, {}, row)},
        {"huge 1-bit colour picture", Dib({40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 1, 0, 2}, {R, B}, row)},
    };
    size_t live = GdiLiveObjects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GdiBitmapFromPackedDib(c.dib.data(), c.dib.size()), nullptr);
    }
    // Checked once after the whole table: no refusal may leave a bitmap behind.
    EXPECT_EQ(GdiLiveObjects(), live);
}

TEST(Dib, IconImagesSplitColourRowsAndMask)
{
    // A 2x2 4-bit icon image: stored height 4, XOR rows then the AND rows.
    Bytes rows = {0x10, 0, 0, 0, 0x01, 0, 0, 0,   // XOR, bottom-up
                  0x40, 0, 0, 0, 0x80, 0, 0, 0};  // AND, bottom-up
    // The stored height counts both sets of rows, so 4 means a picture of 2. Each row here, colour
    // or mask, is one byte padded to four.
    Bytes image = Dib({40, 2, 4, 1, 4, 0, 2}, {R, G}, rows);
    DibLayout layout;
    ASSERT_TRUE(ParsePackedDib(image.data(), image.size(), layout, DibKind::IconImage));
    EXPECT_EQ(layout.height, 2);
    EXPECT_EQ(layout.form, DibForm::Colour);
    ASSERT_NE(layout.andMask, nullptr);
    // The mask begins after two colour rows of 4 bytes.
    EXPECT_EQ(layout.andMask, layout.rows + 8);
    EXPECT_EQ(layout.andRowBytes, 4u);
    std::vector<uint32_t> pixels(4);
    // Rows of two 4-byte pixels are 8 bytes apart in the output. Stored 0x01 is the top row, red
    // then green, and 0x10 the bottom one, green then red.
    DecodeDibRows(layout, reinterpret_cast<uint8_t*>(pixels.data()), 8);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{R, G, G, R}));

    // The byte removed is padding of the last mask row; the colour rows are still whole, so the
    // refusal shows that the mask is measured too.
    image.resize(image.size() - 1);
    EXPECT_FALSE(ParsePackedDib(image.data(), image.size(), layout, DibKind::IconImage)) << "mask cut short";
    // Three rows cannot be split evenly between picture and mask; the data itself is long enough.
    Bytes odd = Dib({40, 2, 3, 1, 4, 0, 2}, {R, G}, rows);
    EXPECT_FALSE(ParsePackedDib(odd.data(), odd.size(), layout, DibKind::IconImage)) << "odd stored height";
}
