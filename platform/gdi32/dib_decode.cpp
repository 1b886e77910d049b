/*
 * Turns a packed DIB held in memory into 32-bit pixels or 1-bit rows, in two steps that must run
 * in order. ParsePackedDib makes the bounds checks and fills a DibLayout whose pointers lead into
 * the caller's bytes, so those bytes must outlive it. DecodeDibRows then relies on that layout
 * without checking again and picks one row decoder by form and bit count. After a failed parse the
 * layout has height 0, so decoding it writes nothing.
 */
#include "gdi32/dib_decode.h"

#include "common/little_endian.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint64_t kMaxOutputBytes = 0x7FFFFFFF;

// Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
// bytes. The 64-bit types keep width * bitCount from overflowing.
uint64_t PaddedRowBytes(uint64_t width, unsigned bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels per byte shuffle, where the processor has one (nearly every x86 of the last fifteen years):
// the 24-bit pictures decode at about the speed of a copy. A 16-byte load covers 12 bytes of pixels, so it
// stops while 16 bytes of the row remain.
__attribute__((target("ssse3"))) int DecodeRow24Shuffled(const uint8_t* src, uint32_t* dst, int width)
{
    // An index of -1 makes the shuffle write zero, which clears each pixel's top byte.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int x = 0;
    // Six pixels are 18 bytes, enough for the 16-byte load; five would be only 15. Width 10 runs
    // at x = 0 and 4 and returns 8, leaving two pixels to the caller.
    for (; x + 6 <= width; x += 4, src += 12) {
        __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_shuffle_epi8(in, spread));
    }
    return x;
}

bool HaveShuffle()
{
    __builtin_cpu_init();  // this runs among the static initializers, maybe before the library's own
    return __builtin_cpu_supports("ssse3");
}

// Still false if another static initializer decodes first; the word loop then gives the same
// pixels.
const bool g_haveShuffle = HaveShuffle();
#endif

void DecodeRow24(const uint8_t* src, uint32_t* dst, int width)
{
    int x = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (g_haveShuffle) {
        x = DecodeRow24Shuffled(src, dst, width);
        src += 3 * static_cast<size_t>(x);
    }
#endif
    // Four pixels from three little-endian words.
    for (; x + 4 <= width; x += 4, src += 12) {
        uint32_t w0, w1, w2;
        std::memcpy(&w0, src, 4);
        std::memcpy(&w1, src + 4, 4);
        std::memcpy(&w2, src + 8, 4);
        dst[x] = w0 & 0xFFFFFF;
        // Pixel 1 straddles two words: its blue is the top byte of w0, its green and red the low
        // half of w1.
        dst[x + 1] = (w0 >> 24) | ((w1 & 0xFFFF) << 8);
        dst[x + 2] = (w1 >> 16) | ((w2 & 0xFF) << 16);
        dst[x + 3] = w2 >> 8;
    }
    for (; x < width; ++x, src += 3)
        dst[x] = src[0] | (src[1] << 8) | (static_cast<uint32_t>(src[2]) << 16);
}

void DecodeRow32(const uint8_t* src, uint32_t* dst, int width)
{
    // Copied rather than read as words, because the header size can leave the stored rows
    // unaligned.
    std::memcpy(dst, src, static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x)
        dst[x] &= 0xFFFFFF;
}

void DecodeRowIndexed(const uint8_t* src, uint32_t* dst, int width, int bitCount, const uint32_t* palette)
{
    const int perByte = 8 / bitCount;
    const unsigned mask = (1u << bitCount) - 1;
    for (int x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 gives shift 4 and x = 3
        // gives shift 0, both in byte 1.
        int shift = 8 - bitCount * (x % perByte + 1);
        dst[x] = palette[(src[x / perByte] >> shift) & mask];
    }
}

void DecodeRowMonochrome(const uint8_t* src, uint8_t* dst, int width, bool invert)
{
    size_t used = (static_cast<size_t>(width) + 7) / 8;
    std::memcpy(dst, src, used);
    if (invert)
        for (size_t i = 0; i < used; ++i)
            dst[i] = static_cast<uint8_t>(~dst[i]);
    // Done after the inversion, which would otherwise set the padding bits again. Width 10 keeps
    // the top two bits of the second byte, mask 0xC0.
    if (width % 8)
        dst[used - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
}

}  // namespace

bool ParsePackedDib(const void* data, size_t size, DibLayout& out, DibKind kind)
{
    out = DibLayout{};
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < kInfoHeaderSize)
        return false;
    uint32_t headerSize = ReadLe32(bytes);
    if (headerSize < kInfoHeaderSize || headerSize > size)
        return false;

    int32_t width = static_cast<int32_t>(ReadLe32(bytes + 4));
    int32_t height = static_cast<int32_t>(ReadLe32(bytes + 8));
    uint16_t planes = ReadLe16(bytes + 12);
    uint16_t bitCount = ReadLe16(bytes + 14);
    uint32_t compression = ReadLe32(bytes + 16);
    uint32_t colorsUsed = ReadLe32(bytes + 32);

    // INT32_MIN is refused because its row count, 2^31, does not fit the layout's int height.
    if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1 || compression != kBiRgb)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    bool topDown = height < 0;
    uint64_t storedRows = topDown ? -static_cast<int64_t>(height) : height;
    if (kind == DibKind::IconImage) {
        if (storedRows % 2)
            return false;
        storedRows /= 2;
    }

    uint64_t paletteSize = colorsUsed;
    // This bound keeps the table within palette's 256 entries. At 24 and 32 bits a table is only
    // skipped over to reach the pixels.
    if (bitCount <= 8) {
        if (colorsUsed > (1u << bitCount))
            return false;
        if (colorsUsed == 0)
            paletteSize = 1u << bitCount;
    }
    uint64_t pixelsAt = headerSize + paletteSize * 4;  // below 2^35: no overflow
    uint64_t rowBytes = PaddedRowBytes(static_cast<uint64_t>(width), bitCount);
    uint64_t andRowBytes = kind == DibKind::IconImage ? PaddedRowBytes(static_cast<uint64_t>(width), 1) : 0;
    // Dividing avoids an overflowing product, and testing pixelsAt first keeps the subtraction
    // from wrapping. With 15 bytes left and 8-byte rows, 15 / 8 = 1, so two rows are refused.
    if (pixelsAt > size || storedRows > (size - pixelsAt) / (rowBytes + andRowBytes))
        return false;

    out.width = width;
    out.height = static_cast<int>(storedRows);
    out.topDown = topDown;
    out.bitCount = bitCount;
    out.rows = bytes + pixelsAt;
    out.rowBytes = rowBytes;
    if (kind == DibKind::IconImage) {
        out.andMask = out.rows + rowBytes * storedRows;
        out.andRowBytes = andRowBytes;
    }
    if (bitCount <= 8) {
        for (uint64_t i = 0; i < paletteSize; ++i) {
            const uint8_t* entry = bytes + headerSize + i * 4;
            out.palette[i] = entry[0] | (entry[1] << 8) | (static_cast<uint32_t>(entry[2]) << 16);
        }
    }
    // A one-entry table, or an icon image, stays in colour form even when its colours are black
    // and white.
    if (bitCount == 1 && paletteSize == 2 && kind == DibKind::Picture) {
        if (out.palette[0] == 0x000000 && out.palette[1] == 0xFFFFFF) {
            out.form = DibForm::Monochrome;
        } else if (out.palette[0] == 0xFFFFFF && out.palette[1] == 0x000000) {
            out.form = DibForm::Monochrome;
            out.invert = true;
        }
    }
    // The input size does not bound the output: a 1-bit picture decoded as colour grows up to 32
    // times.
    uint64_t outputRowBytes =
        out.form == DibForm::Monochrome ? PaddedRowBytes(static_cast<uint64_t>(width), 1) : uint64_t(width) * 4;
    if (outputRowBytes * storedRows > kMaxOutputBytes) {
        out = DibLayout{};
        return false;
    }
    return true;
}

void DecodeDibRows(const DibLayout& layout, uint8_t* dest, size_t destStride)
{
    for (int y = 0; y < layout.height; ++y) {
        // Bottom-up data is flipped here: with height 3, output row 0 comes from stored row 2.
        size_t stored = layout.topDown ? y : layout.height - 1 - y;
        const uint8_t* src = layout.rows + stored * layout.rowBytes;
        uint8_t* row = dest + static_cast<size_t>(y) * destStride;
        if (layout.form == DibForm::Monochrome) {
            DecodeRowMonochrome(src, row, layout.width, layout.invert);
            continue;
        }
        auto* pixels = reinterpret_cast<uint32_t*>(row);
        switch (layout.bitCount) {
        case 24:
            DecodeRow24(src, pixels, layout.width);
            break;
        case 32:
            DecodeRow32(src, pixels, layout.width);
            break;
        default:
            DecodeRowIndexed(src, pixels, layout.width, layout.bitCount, layout.palette);
            break;
        }
    }
}
