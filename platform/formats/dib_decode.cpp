/*
 * Turns a packed DIB into 32-bit XRGB or 1-bit rows in two steps: ParsePackedDib checks the bytes
 * and fills a DibLayout, then DecodeDibRows relies on that layout without checking again. The
 * layout points into the caller's data, which must stay alive and unchanged until decoding is
 * done. Run-length streams pass through WalkRle in both steps, first without a destination to
 * check them, then with one to write pixels. Other pictures go row by row to a decoder chosen by
 * pixel format; 24-bit rows use the widest byte shuffle the processor offers.
 */
#include "formats/dib_decode.h"

#include "formats/little_endian.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMasksInHeaderSize = 52;  // from here on the header holds the bit fields itself
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3;
constexpr uint64_t kMaxOutputBytes = 0x7FFFFFFF;

// Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes of which 9 hold pixels.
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
    // Each -1 makes the shuffle write a zero, which becomes the pixel's unused top byte; input
    // bytes 3, 4 and 5 become the second pixel.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int x = 0;
    // Six pixels are 18 bytes, the fewest whole pixels that cover the 16-byte load; with five (15
    // bytes) it could read past the end of the data. The pixels left over are the caller's, told
    // by the returned count.
    for (; x + 6 <= width; x += 4, src += 12) {
        __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_shuffle_epi8(in, spread));
    }
    return x;
}

// Eight pixels per step where the processor has 32-byte shuffles: the dwords are first spread so that each
// 16-byte half holds its four pixels' 12 bytes. A 32-byte load covers 24 bytes of pixels.
__attribute__((target("avx2"))) int DecodeRow24Wide(const uint8_t* src, uint32_t* dst, int width)
{
    // The byte shuffle cannot move bytes between the 16-byte halves, so dwords 3 to 5, which hold
    // pixels 4 to 7, are first moved to the start of the upper half.
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                            -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int x = 0;
    // Eleven pixels are 33 bytes, the fewest that cover the 32-byte load; ten would be only 30.
    for (; x + 11 <= width; x += 8, src += 24) {
        __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        __m256i placed = _mm256_permutevar8x32_epi32(in, halves);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_shuffle_epi8(placed, spread));
    }
    return x;
}

// None must stay the zero value: g_shuffles reads as zero until its initializer has run, so a
// decode started by an earlier static initializer takes the portable loops.
enum class Shuffles { None, Narrow, Wide };

Shuffles BestShuffles()
{
    __builtin_cpu_init();  // this runs among the static initializers, maybe before the library's own
    // Asked first because processors with AVX2 have SSSE3 too; DecodeRow24 counts on that when it
    // runs the narrow loop after the wide one.
    if (__builtin_cpu_supports("avx2"))
        return Shuffles::Wide;
    return __builtin_cpu_supports("ssse3") ? Shuffles::Narrow : Shuffles::None;
}

const Shuffles g_shuffles = BestShuffles();
#endif

// Each loop takes over where the one before stopped. For 30 pixels on an AVX2 processor the wide
// loop does 24, the narrow one 4 of the remaining 6, and the last 2 go one at a time.
void DecodeRow24(const uint8_t* src, uint32_t* dst, int width)
{
    int x = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (g_shuffles == Shuffles::Wide)
        x = DecodeRow24Wide(src, dst, width);
    if (g_shuffles != Shuffles::None)
        x += DecodeRow24Shuffled(src + 3 * static_cast<size_t>(x), dst + x, width - x);
    src += 3 * static_cast<size_t>(x);
#endif
    // Four pixels from three little-endian words.
    for (; x + 4 <= width; x += 4, src += 12) {
        // Copied with memcpy because a row's pixels need not be aligned for 32-bit reads. Pixels
        // straddle the words: the second has its blue in w0's top byte and its green and red in
        // w1's low half.
        uint32_t w0, w1, w2;
        std::memcpy(&w0, src, 4);
        std::memcpy(&w1, src + 4, 4);
        std::memcpy(&w2, src + 8, 4);
        dst[x] = w0 & 0xFFFFFF;
        dst[x + 1] = (w0 >> 24) | ((w1 & 0xFFFF) << 8);
        dst[x + 2] = (w1 >> 16) | ((w2 & 0xFF) << 16);
        dst[x + 3] = w2 >> 8;
    }
    for (; x < width; ++x, src += 3)
        dst[x] = src[0] | (src[1] << 8) | (static_cast<uint32_t>(src[2]) << 16);
}

// The stored order blue, green, red, spare reads as one XRGB word on a little-endian machine. The
// spare byte is cleared, so DecodeIconImage has to fetch alpha from the stored rows.
void DecodeRow32(const uint8_t* src, uint32_t* dst, int width)
{
    std::memcpy(dst, src, static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x)
        dst[x] &= 0xFFFFFF;
}

// The leftmost pixel sits in a byte's highest bits: at 4 bits, x = 3 reads byte 1 with shift 8 - 4
// * 2 = 0, the low half. The index needs no check because the palette has 256 entries.
void DecodeRowIndexed(const uint8_t* src, uint32_t* dst, int width, int bitCount, const uint32_t* palette)
{
    const int perByte = 8 / bitCount;
    const unsigned mask = (1u << bitCount) - 1;
    for (int x = 0; x < width; ++x) {
        int shift = 8 - bitCount * (x % perByte + 1);
        dst[x] = palette[(src[x / perByte] >> shift) & mask];
    }
}

void DecodeRowMonochrome(const uint8_t* src, uint8_t* dst, int width, bool invert)
{
    // Only bytes that hold pixels are copied, so `dest` needs no room for the stored row's
    // padding.
    size_t used = (static_cast<size_t>(width) + 7) / 8;
    std::memcpy(dst, src, used);
    if (invert)
        for (size_t i = 0; i < used; ++i)
            dst[i] = static_cast<uint8_t>(~dst[i]);
    // Follows the inversion, which would otherwise turn zero padding bits white. A width of 10
    // uses 2 bytes, and the last keeps its top two bits (mask 0xC0).
    if (width % 8)
        dst[used - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
}

// The result is false in every case, so a check can give its reason and leave in one statement.
// Reasons are string literals, so the stored pointer stays valid.
bool Fail(const char** why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

// A mask as its lowest bit and width; false unless it is one run of bits (an empty mask reads as 0).
bool ChannelOf(uint32_t mask, DibChannel& channel)
{
    channel = {};
    if (!mask)
        return true;
    // For 0x7C00 the shift is 10 and the run 0x1F, which gives 5 bits.
    int shift = std::countr_zero(mask);
    uint32_t run = mask >> shift;
    // Adding 1 to an unbroken run carries past it: 0x1F and 0x20 share no bit, while 0x1B and 0x1C
    // share 0x18. A full 32-bit run wraps to 0 and passes.
    if (run & (run + 1))
        return false;
    channel.shift = static_cast<uint8_t>(shift);
    channel.bits = static_cast<uint8_t>(std::popcount(run));
    return true;
}

// A channel value of `bits` bits widened to 8 by repeating its bits, so that full scale stays full scale.
uint32_t Widen(uint32_t value, int bits)
{
    if (bits == 0)
        return 0;
    if (bits >= 8)
        return value >> (bits - 8);
    // Five-bit 16 becomes 16 * 32 + 16 = 528 after two rounds, ten bits, and 528 >> 2 is 132.
    // Five-bit 31 becomes 1023 and then 255, where a plain shift left would stop at 248.
    uint32_t out = 0;
    int have = 0;
    while (have < 8) {
        out = (out << bits) | value;
        have += bits;
    }
    return out >> (have - 8);
}

// Each channel's values as the 8-bit intensity in its place of an XRGB pixel.
struct ChannelTable {
    DibChannel channel;
    uint32_t place = 0;
    uint32_t wide[256] = {};

    // Channels of up to 8 bits fit the table; wider ones are widened for each pixel instead. An
    // empty channel gets the single entry 0, so it adds nothing.
    void Build(DibChannel c, uint32_t at)
    {
        channel = c;
        place = at;
        if (c.bits <= 8)
            for (uint32_t v = 0; v < (1u << c.bits); ++v)
                wide[v] = Widen(v, c.bits) << at;
    }
    uint32_t operator()(uint32_t pixel) const
    {
        // A 32-bit shift of a 32-bit value is undefined, so a mask that fills the pixel is handled
        // apart.
        uint32_t value = (pixel >> channel.shift) & (channel.bits >= 32 ? ~0u : (1u << channel.bits) - 1);
        return channel.bits <= 8 ? wide[value] : Widen(value, channel.bits) << place;
    }
};

// The three results occupy separate bytes, so OR joins them. Bits outside the masks, such as
// alpha, are ignored.
void DecodeRowBitFields(const uint8_t* src, uint32_t* dst, int width, int bitCount, const ChannelTable (&c)[3])
{
    if (bitCount == 16) {
        for (int x = 0; x < width; ++x, src += 2) {
            uint32_t p = ReadLe16(src);
            dst[x] = c[0](p) | c[1](p) | c[2](p);
        }
    } else {
        for (int x = 0; x < width; ++x, src += 4) {
            uint32_t p = ReadLe32(src);
            dst[x] = c[0](p) | c[1](p) | c[2](p);
        }
    }
}

// Walks a run-length stream, bottom row first, to its end; with `dest` it writes the pixels as it goes
// (the rows already black). Pixels past a row's width are dropped.
bool WalkRle(const DibLayout& layout, uint8_t* dest, size_t destStride, const char** why)
{
    const uint8_t* p = layout.rows;
    const uint8_t* end = p + layout.rleBytes;
    const bool four = layout.bitCount == 4;
    // Runs and jumps may carry x far beyond the width without an error, so it is counted in 64
    // bits.
    int64_t x = 0;
    int64_t y = 0;
    uint32_t* row = nullptr;
    // Stream row 0 is the bottom one, hence the last in `dest`. Must be called only while y is
    // below the height, or the row offset would turn negative.
    auto startRow = [&] {
        row = dest ? reinterpret_cast<uint32_t*>(dest + static_cast<size_t>(layout.height - 1 - y) * destStride)
                   : nullptr;
    };
    // x advances even when nothing is written, so the checking walk and the writing walk follow
    // the same path and later jumps start from the right column.
    auto put = [&](unsigned index) {
        if (row && x < layout.width)
            row[x] = layout.palette[index];
        ++x;
    };
    startRow();
    for (;;) {
        if (end - p < 2)
            return Fail(why, "the run-length data ends before the picture does");
        unsigned count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            // In RLE4 the two halves of the value alternate, high half first: count 5 with 0x12
            // gives 1, 2, 1, 2, 1.
            for (unsigned i = 0; i < count; ++i)
                put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            if (++y == layout.height)
                return true;
            startRow();
            break;
        case 1:  // end of picture
            return true;
        case 2:  // jump right and up
            if (end - p < 2)
                return Fail(why, "the run-length data ends before the picture does");
            x += p[0];
            y += p[1];
            p += 2;
            // Landing exactly on the start of the row past the top ends the picture, as an end of
            // line there would; further up or to the right is an error.
            if (y > layout.height || (y == layout.height && x > 0))
                return Fail(why, "a run-length jump leaves the picture");
            if (y == layout.height)
                return true;
            startRow();
            break;
        default: {  // `value` pixels as they are, padded to a 16-bit boundary
            // The value is 3 or more here, since 0 to 2 are commands. Five RLE4 pixels take 3
            // bytes and are padded to 4; the padding must lie inside the data too.
            size_t bytes = four ? (value + 1) / 2 : value;
            size_t padded = (bytes + 1) & ~size_t{1};
            if (static_cast<size_t>(end - p) < padded)
                return Fail(why, "the run-length data ends before the picture does");
            for (unsigned i = 0; i < value; ++i)
                put(four ? (i % 2 ? p[i / 2] & 0xF : p[i / 2] >> 4) : p[i]);
            p += padded;
            break;
        }
        }
    }
}

}  // namespace

bool ParsePackedDib(const void* data, size_t size, DibLayout& out, DibKind kind, const char** why)
{
    out = DibLayout{};
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < 4)
        return Fail(why, "too short to hold a bitmap header");
    const uint32_t headerSize = ReadLe32(bytes);
    const bool core = headerSize == kCoreHeaderSize;
    if (!core && headerSize < kInfoHeaderSize)
        return Fail(why, "the header size is not a bitmap header's (12, 40 or more)");
    // With this passed, every fixed-offset header read below stays inside the data: 12 bytes for a
    // core header, at least 40 otherwise.
    if (headerSize > size)
        return Fail(why, "the bitmap header runs past the end of the data");

    int32_t width, height;
    uint16_t planes, bitCount;
    uint32_t compression = kBiRgb, colorsUsed = 0, imageSize = 0;
    if (core) {
        width = ReadLe16(bytes + 4);
        height = ReadLe16(bytes + 6);
        planes = ReadLe16(bytes + 8);
        bitCount = ReadLe16(bytes + 10);
    } else {
        width = ReadLeS32(bytes + 4);
        height = ReadLeS32(bytes + 8);
        planes = ReadLe16(bytes + 12);
        bitCount = ReadLe16(bytes + 14);
        compression = ReadLe32(bytes + 16);
        imageSize = ReadLe32(bytes + 20);
        colorsUsed = ReadLe32(bytes + 32);
    }

    if (width <= 0)
        return Fail(why, "the width is not positive");
    // INT32_MIN would mean 2^31 rows, one more than out.height can hold.
    if (height == 0 || height == INT32_MIN)
        return Fail(why, "the height is zero");
    if (planes != 1)
        return Fail(why, "the plane count is not 1");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return Fail(why, "the bit count is not 1, 4, 8, 16, 24 or 32");
    if (core && (bitCount == 16 || bitCount == 32))
        return Fail(why, "a core header allows 1, 4, 8 or 24 bits per pixel");
    const bool topDown = height < 0;
    DibPixels pixels = bitCount <= 8 ? DibPixels::Indexed : DibPixels::Direct;
    switch (compression) {
    case kBiRgb:
        // Uncompressed 16-bit pixels share the bit-field decoder, using the default 5-5-5 masks
        // below.
        if (bitCount == 16)
            pixels = DibPixels::BitFields;
        break;
    case kBiRle8:
    case kBiRle4:
        if (bitCount != (compression == kBiRle8 ? 8 : 4))
            return Fail(why, compression == kBiRle8 ? "RLE8 needs 8 bits per pixel" : "RLE4 needs 4 bits per pixel");
        if (topDown)
            return Fail(why, "a run-length picture cannot be stored top-down");
        pixels = DibPixels::Rle;
        break;
    case kBiBitFields:
        if (bitCount != 16 && bitCount != 32)
            return Fail(why, "bit fields need 16 or 32 bits per pixel");
        pixels = DibPixels::BitFields;
        break;
    default:
        return Fail(why, "the compression is not one the loader reads (none, RLE8, RLE4 or bit fields)");
    }
    if (kind == DibKind::IconImage && (core || compression != kBiRgb))
        return Fail(why, "an icon image is uncompressed behind an info header");

    // An icon image with a stored height of 64 has 32 picture rows; all later size checks use the
    // halved count.
    uint64_t storedRows = topDown ? -static_cast<int64_t>(height) : height;
    if (kind == DibKind::IconImage) {
        if (storedRows % 2)
            return Fail(why, "an icon image's stored height is not even");
        storedRows /= 2;
    }

    // Bit fields: three masks after an info header, inside a larger one.
    uint64_t tableAt = headerSize;
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (compression == kBiBitFields) {
        // A 40-byte header has its masks at 40 and the colour table at 52; a 108-byte one has its
        // masks at 40 as well, but its table at 108.
        uint64_t masksAt = headerSize >= kMasksInHeaderSize ? kInfoHeaderSize : headerSize;
        if (masksAt + 12 > size)
            return Fail(why, "the colour masks run past the end of the data");
        for (int i = 0; i < 3; ++i)
            masks[i] = ReadLe32(bytes + masksAt + 4 * i);
        if (headerSize < kMasksInHeaderSize)
            tableAt = masksAt + 12;
    }
    if (pixels == DibPixels::BitFields) {
        if (!ChannelOf(masks[0], out.red) || !ChannelOf(masks[1], out.green) || !ChannelOf(masks[2], out.blue))
            return Fail(why, "a colour mask is not one run of bits");
        if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2]))
            return Fail(why, "the colour masks overlap");
        if ((masks[0] | masks[1] | masks[2]) == 0)
            return Fail(why, "the colour masks are all empty");
        if (bitCount == 16 && ((masks[0] | masks[1] | masks[2]) >> 16))
            return Fail(why, "a colour mask is wider than the pixel");
        // These masks match the stored layout, so the rows can take DecodeRow32's plain copy
        // instead of three table lookups per pixel.
        if (bitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)
            pixels = DibPixels::Direct;  // XRGB as it is stored
    }

    // A core header's table has 3-byte entries, as many as the bit count allows.
    const uint64_t entryBytes = core ? 3 : 4;
    // Above 8 bits the table's colours are not used, but its length still decides where the pixels
    // start.
    uint64_t paletteSize = colorsUsed;
    if (bitCount <= 8) {
        if (colorsUsed > (1u << bitCount))
            return Fail(why, "the colour table is longer than the bit count allows");
        if (colorsUsed == 0)
            paletteSize = 1u << bitCount;
    }
    const uint64_t pixelsAt = tableAt + paletteSize * entryBytes;  // below 2^35: no overflow
    if (pixelsAt > size)
        return Fail(why, "the colour table runs past the end of the data");

    out.width = width;
    out.height = static_cast<int>(storedRows);
    out.topDown = topDown;
    out.bitCount = bitCount;
    out.pixels = pixels;
    out.rows = bytes + pixelsAt;
    if (bitCount <= 8) {
        for (uint64_t i = 0; i < paletteSize; ++i) {
            const uint8_t* entry = bytes + tableAt + i * entryBytes;
            out.palette[i] = entry[0] | (entry[1] << 8) | (static_cast<uint32_t>(entry[2]) << 16);
        }
    }
    // Both colours must be in the table: with one entry, the second is black only by default and
    // the picture stays indexed. Icon images stay 32-bit because DecodeIconImage adds alpha to
    // each pixel.
    if (bitCount == 1 && paletteSize == 2 && kind == DibKind::Picture) {
        if (out.palette[0] == 0x000000 && out.palette[1] == 0xFFFFFF) {
            out.form = DibForm::Monochrome;
        } else if (out.palette[0] == 0xFFFFFF && out.palette[1] == 0x000000) {
            out.form = DibForm::Monochrome;
            out.invert = true;
        }
    }
    // Width and row count are both below 2^31, so this length times the rows stays below 2^64 in
    // the size checks.
    const uint64_t outputRowBytes =
        out.form == DibForm::Monochrome ? PaddedRowBytes(static_cast<uint64_t>(width), 1) : uint64_t(width) * 4;
    // From here on `out` is filled and points into the data, so a failure has to clear it again.
    auto reject = [&](const char* reason) {
        out = DibLayout{};
        return Fail(why, reason);
    };

    if (pixels == DibPixels::Rle) {
        if (outputRowBytes * storedRows > kMaxOutputBytes)
            return reject("the picture is larger than 2 GiB once decoded");
        out.rleBytes = size - pixelsAt;
        // An image size of 0 means not given, and the stream may then run to the end of the data.
        if (imageSize > out.rleBytes)
            return reject("the run-length data is shorter than the header's image size");
        if (imageSize)
            out.rleBytes = imageSize;
        const char* walkWhy = nullptr;
        // The walk without a destination writes nothing; it checks every command, which is why
        // DecodeDibRows can ignore the second walk's result.
        return WalkRle(out, nullptr, 0, &walkWhy) || reject(walkWhy);
    }
    const uint64_t rowBytes = PaddedRowBytes(static_cast<uint64_t>(width), bitCount);
    uint64_t andRowBytes = kind == DibKind::IconImage ? PaddedRowBytes(static_cast<uint64_t>(width), 1) : 0;
    // Row counts are compared with a quotient, so no product can overflow. A 16 by 16 image at 32
    // bits has 64-byte rows and 4-byte mask rows: with 1024 bytes left, 1024 / 68 = 15 is too few
    // but 1024 / 64 = 16 fits, so it counts as having no mask.
    const uint64_t available = size - pixelsAt;
    // Tools save 32-bit icon images with their alpha alone, no mask after the rows.
    if (andRowBytes && bitCount == 32 && storedRows > available / (rowBytes + andRowBytes) &&
        storedRows <= available / rowBytes)
        andRowBytes = 0;
    if (storedRows > available / (rowBytes + andRowBytes))
        return reject(kind == DibKind::IconImage ? "the icon image's rows and mask run past the end of the data"
                                                 : "the pixel rows run past the end of the data");
    if (outputRowBytes * storedRows > kMaxOutputBytes)
        return reject("the picture is larger than 2 GiB once decoded");
    out.rowBytes = rowBytes;
    if (andRowBytes) {
        out.andMask = out.rows + rowBytes * storedRows;
        out.andRowBytes = andRowBytes;
    }
    return true;
}

// `layout` must come from a successful ParsePackedDib, since no offset or size is checked here.
void DecodeDibRows(const DibLayout& layout, uint8_t* dest, size_t destStride)
{
    if (layout.pixels == DibPixels::Rle) {
        // Jumps and early line ends leave pixels unwritten, so the rows start out black; bytes
        // between width * 4 and the stride are left alone.
        for (int y = 0; y < layout.height; ++y)
            std::memset(dest + static_cast<size_t>(y) * destStride, 0, static_cast<size_t>(layout.width) * 4);
        WalkRle(layout, dest, destStride, nullptr);
        return;
    }
    // Filled once per picture, so each pixel costs three lookups for channels of up to 8 bits.
    ChannelTable channels[3];
    if (layout.pixels == DibPixels::BitFields) {
        channels[0].Build(layout.red, 16);
        channels[1].Build(layout.green, 8);
        channels[2].Build(layout.blue, 0);
    }
    for (int y = 0; y < layout.height; ++y) {
        // Bottom-up storage is turned over here: with 3 rows, output row 0 comes from stored row
        // 2.
        size_t stored = layout.topDown ? y : layout.height - 1 - y;
        const uint8_t* src = layout.rows + stored * layout.rowBytes;
        uint8_t* row = dest + static_cast<size_t>(y) * destStride;
        // Tested before the pixel format, because a monochrome layout is also marked Indexed and
        // would otherwise be written as 32-bit pixels.
        if (layout.form == DibForm::Monochrome) {
            DecodeRowMonochrome(src, row, layout.width, layout.invert);
            continue;
        }
        auto* pixels = reinterpret_cast<uint32_t*>(row);
        if (layout.pixels == DibPixels::BitFields)
            DecodeRowBitFields(src, pixels, layout.width, layout.bitCount, channels);
        else if (layout.bitCount == 24)
            DecodeRow24(src, pixels, layout.width);
        else if (layout.bitCount == 32)
            DecodeRow32(src, pixels, layout.width);
        else
            DecodeRowIndexed(src, pixels, layout.width, layout.bitCount, layout.palette);
    }
}
