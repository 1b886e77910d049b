// The committed media in resources/: their stored forms to the byte, and the content the frames and the
// loop rely on (mask and sprite agree, the background's halves differ, the music neither clips, clicks at
// its seam nor carries energy the 8 kHz rate cannot hold).
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the committed bitmaps, music and icon by reading each file whole and decoding fields at
// fixed byte offsets. The small readers turn little-endian bytes into numbers, and the pixel
// accessors map top-down coordinates onto rows stored bottom first. Tests that index into a file
// assert its exact size beforehand, because the readers do no bounds checks and an absent file
// yields an empty vector. The music samples are split into two channel arrays once and shared by
// the tests of that fixture, which measure peaks, the loop seam and the spectrum.
std::vector<uint8_t> ReadMedia(const std::string& name)
{
    std::ifstream file(std::string(ZORVA_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint32_t U16(const std::vector<uint8_t>& b, size_t at)
{
    return support::GetLe(b.data() + at, 2);
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return support::GetLe(b.data() + at, 4);
}
int16_t S16(const std::vector<uint8_t>& b, size_t at)
{
    // The cast turns the upper half of the 16-bit range negative: bytes FF FF read as 65535 and
    // become -1.
    return static_cast<int16_t>(U16(b, at));
}
std::string Tag(const std::vector<uint8_t>& b, size_t at)
{
    return std::string(b.begin() + at, b.begin() + at + 4);
}

// The bitmap sizes in the cases below leave out this file header, so a file is 14 bytes longer
// than its resource: 1503640 becomes 1503654 for the sprite.
constexpr size_t kFileHeader = 14;

struct BitmapCase {
    const char* file;
    size_t resourceSize;
    uint32_t height, bitCount, sizeImage, coloursUsed;
};

class BitmapForm : public testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapForm, HeaderFieldsAndSizes)
{
    const BitmapCase& c = GetParam();
    const std::vector<uint8_t> b = ReadMedia(c.file);
    // Must be an assertion that stops the test: the reads below index the vector without checks.
    ASSERT_EQ(b.size(), c.resourceSize + kFileHeader);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), b.size());
    EXPECT_EQ(U32(b, 10), kFileHeader + 40 + 4 * c.coloursUsed);  // pixels right after the colour table
    const size_t h = kFileHeader;
    const uint32_t expected[][2] = {
        {0, 40},              // biSize
        {4, 700},             // biWidth
        {8, c.height},        // biHeight: positive, bottom row first
        {12, 1},              // biPlanes
        {14, c.bitCount},     // biBitCount
        {16, 0},              // biCompression: none
        {20, c.sizeImage},    // biSizeImage
        {24, 3780},           // biXPelsPerMeter
        {28, 3780},           // biYPelsPerMeter
        {32, c.coloursUsed},  // biClrUsed
        {36, 0},              // biClrImportant
    };
    for (const auto& [offset, value] : expected) {
        // Planes and bit count are 16-bit neighbours. Reading four bytes at offset 12 would mix
        // them, giving 1 + 24 * 65536 for a colour picture instead of 1.
        const uint32_t actual = (offset == 12 || offset == 14) ? U16(b, h + offset) : U32(b, h + offset);
        EXPECT_EQ(actual, value) << c.file << " field at offset " << offset;
    }
    // Rows padded to 4 bytes: 2100 bytes for 700 pixels of 24 bits, 88 for 700 bits.
    const uint32_t stride = c.bitCount == 24 ? 2100 : 88;
    // For the mask this is 88 * 716 = 63008; for the background 2100 * 1432 = 3007200.
    EXPECT_EQ(c.sizeImage, stride * c.height);
    EXPECT_EQ(b.size() - U32(b, 10), c.sizeImage);
}

INSTANTIATE_TEST_SUITE_P(Resources, BitmapForm,
                         testing::Values(BitmapCase{"sprite.bmp", 1503640, 716, 24, 1503600, 0},
                                         BitmapCase{"mask.bmp", 63056, 716, 1, 63008, 2},
                                         BitmapCase{"background.bmp", 3007240, 1432, 24, 3007200, 0}),
                         [](const testing::TestParamInfo<BitmapCase>& info) {
                             // Cut at the dot because GoogleTest allows only letters, digits and
                             // underscores in parameter names; "sprite.bmp" gives "sprite".
                             std::string file = info.param.file;
                             return file.substr(0, file.find('.'));
                         });

// Pixel access over the stored (bottom-up) rows, by top-down row number.
struct Bitmap24 {
    std::vector<uint8_t> bytes;
    uint32_t height;
    uint32_t At(int x, int y) const
    {
        // 54 is the 14-byte file header plus the 40-byte info header, with no colour table. Row 0
        // is stored last, so in a 716-row picture pixel (0, 0) starts at 54 + 715 * 2100 =
        // 1501554.
        const size_t at = 54 + static_cast<size_t>(height - 1 - y) * 2100 + x * 3;
        // Blue is stored first, so the value reads 0xRRGGBB, and 0 means pure black.
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16;
    }
};

struct Mask {
    std::vector<uint8_t> bytes;
    // 62 is the two headers plus a colour table of two 4-byte entries. The leftmost pixel is the
    // highest bit: x = 9 is bit 0x40 of the row's second byte. A set bit means white only while
    // entry 1 of the table is white, which MaskForm checks.
    bool White(int x, int y) const { return bytes[62 + static_cast<size_t>(715 - y) * 88 + x / 8] & (0x80 >> (x % 8)); }
};

TEST(MaskForm, ColourTableBlackThenWhiteAndPaddingBitsClear)
{
    const std::vector<uint8_t> b = ReadMedia("mask.bmp");
    ASSERT_EQ(b.size(), 63070u);
    EXPECT_EQ(U32(b, 54), 0x00000000u);  // entry 0: blue, green, red, reserved all 0
    EXPECT_EQ(U32(b, 58), 0x00FFFFFFu);  // entry 1: 255, 255, 255, 0
    for (int row = 0; row < 716; ++row) {
        const size_t start = 62 + static_cast<size_t>(row) * 88;
        // 700 pixels fill 87 bytes and the upper four bits of the 88th, so the lower four are
        // padding.
        ASSERT_EQ(b[start + 87] & 0x0F, 0) << "stored row " << row;  // bits past pixel 699
    }
}

TEST(FigureContent, MaskBlackExactlyWhereTheSpriteHasTheFigure)
{
    const Bitmap24 sprite{ReadMedia("sprite.bmp"), 716};
    const Mask mask{ReadMedia("mask.bmp")};
    ASSERT_EQ(sprite.bytes.size(), 1503654u);
    ASSERT_EQ(mask.bytes.size(), 63070u);
    long figure = 0, insideClient = 0, mismatches = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < 716; ++y) {
        for (int x = 0; x < 700; ++x) {
            const bool white = mask.White(x, y);
            const bool black = sprite.At(x, y) == 0;
            // The increment runs only on a mismatch, so it counts them all while the coordinates
            // keep just the first. Agreement means white mask over black sprite, so a pure black
            // pixel inside the figure would count as a mismatch.
            if (white != black && mismatches++ == 0)
                firstX = x, firstY = y;
            if (!white) {
                ++figure;
                // 692 by 689 is smaller than the picture, so the figure may lose a little at the
                // right and bottom edges; the check below allows at most 3 percent.
                if (x < 692 && y < 689)
                    ++insideClient;
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first at (" << firstX << ", " << firstY << ")";
    // A figure of some size, drawn within the client area the window first has.
    EXPECT_GT(figure, 700 * 716 / 10);
    EXPECT_LT(figure, 700 * 716 * 9 / 10);
    EXPECT_GE(insideClient, figure * 97 / 100);
    EXPECT_TRUE(mask.White(0, 0) && mask.White(699, 0) && mask.White(0, 715) && mask.White(699, 715));
}

TEST(BackgroundContent, HalvesAreDifferentDetailedPictures)
{
    const Bitmap24 background{ReadMedia("background.bmp"), 1432};
    ASSERT_EQ(background.bytes.size(), 3007254u);
    double difference = 0;
    std::set<uint32_t> upperColours, lowerColours;
    for (int y = 0; y < 716; ++y) {
        for (int x = 0; x < 700; ++x) {
            const uint32_t upper = background.At(x, y), lower = background.At(x, y + 716);
            // Each channel is compared by itself, and the casts to int come before the
            // subtraction, since an unsigned difference would wrap when the lower half is
            // brighter.
            for (int shift : {0, 8, 16})
                difference += std::abs(int((upper >> shift) & 0xFF) - int((lower >> shift) & 0xFF));
            upperColours.insert(upper);
            lowerColours.insert(lower);
        }
    }
    EXPECT_GT(difference / (700.0 * 716 * 3), 20.0);  // mean difference per channel, out of 255
    EXPECT_GT(upperColours.size(), 5000u);
    EXPECT_GT(lowerColours.size(), 5000u);
}

TEST(MusicForm, WaveLayoutToTheByte)
{
    const std::vector<uint8_t> b = ReadMedia("music.wav");
    ASSERT_EQ(b.size(), 1856058u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    // The RIFF size leaves out its own 8-byte tag and length: 1856058 - 8.
    EXPECT_EQ(U32(b, 4), 1856050u);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    const uint32_t format[][3] = {
        {16, 4, 18},     // chunk size
        {20, 2, 1},      // wFormatTag: PCM
        {22, 2, 2},      // nChannels
        {24, 4, 8000},   // nSamplesPerSec
        {28, 4, 32000},  // nAvgBytesPerSec
        {32, 2, 4},      // nBlockAlign
        {34, 2, 16},     // wBitsPerSample
        {36, 2, 0},      // cbSize
    };
    for (const auto& [offset, size, value] : format) {
        EXPECT_EQ(size == 2 ? U16(b, offset) : U32(b, offset), value) << "offset " << offset;
    }
    // The format chunk's 18 bytes start at 20, so the next chunk begins at 38. Its value at 46
    // counts frames, and 464000 frames of 4 bytes make the 1856000 data bytes checked last.
    EXPECT_EQ(Tag(b, 38), "fact");
    EXPECT_EQ(U32(b, 42), 4u);
    EXPECT_EQ(U32(b, 46), 464000u);
    EXPECT_EQ(Tag(b, 50), "data");
    EXPECT_EQ(U32(b, 54), 1856000u);
}

class Music : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::vector<uint8_t> b = ReadMedia("music.wav");
        ASSERT_EQ(b.size(), 1856058u);
        for (int c = 0; c < 2; ++c) {
            channels_[c].resize(464000);
            // Left and right samples alternate after the 58 bytes of headers: frame 1 of the right
            // channel is at 58 + 4 + 2 = 64.
            for (size_t i = 0; i < 464000; ++i)
                channels_[c][i] = S16(b, 58 + i * 4 + c * 2);
        }
    }
    static std::vector<double> channels_[2];
};
std::vector<double> Music::channels_[2];

TEST_F(Music, PeaksBelowFullScale)
{
    for (const std::vector<double>& x : channels_) {
        double peak = 0;
        for (double v : x)
            peak = std::max(peak, std::abs(v));
        // The factor is about 0.944, so the loudest sample may reach roughly 30934; the lower
        // bound is about 16422.
        EXPECT_LE(peak, 32767 * std::pow(10.0, -0.5 / 20));  // at least half a decibel of headroom
        EXPECT_GE(peak, 32767 * std::pow(10.0, -6.0 / 20));  // and not a whisper
    }
}

TEST_F(Music, SeamHasNoClickAndNoGap)
{
    for (const std::vector<double>& x : channels_) {
        std::vector<double> steps;
        for (size_t i = 1; i < x.size(); ++i)
            steps.push_back(std::abs(x[i] - x[i - 1]));
        // Only the element at the nine-tenths position needs its sorted place, so a full sort is
        // avoided. The copy of the steps may be reordered, but the samples must keep their order
        // for the seam.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 9 / 10, steps.end());
        const double typical = steps[steps.size() * 9 / 10];
        // Looping puts the first sample right after the last, so that jump is held to a step size
        // that nine in ten ordinary steps do not exceed.
        EXPECT_LE(std::abs(x.front() - x.back()), typical);
        // Sound on both sides of the seam: the last and first 50 ms are not silent.
        auto rms = [&](size_t from, size_t count) {
            double sum = 0;
            for (size_t i = from; i < from + count; ++i)
                sum += x[i] * x[i];
            return std::sqrt(sum / count);
        };
        const double overall = rms(0, x.size());
        EXPECT_GT(rms(0, 400), overall * 0.1);
        EXPECT_GT(rms(x.size() - 400, 400), overall * 0.1);
    }
}

// In-place radix-2 transform; the length must be a power of two, since both the reordering and the
// doubling stages halve it evenly.
void Fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // j counts in bit-reversed order, carrying from the top bit down: for n = 8 it goes 4, 2, 6 as
    // i goes 1, 2, 3. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Each stage joins pairs of finished transforms of half the length, so the lengths must grow
    // from 2 upwards.
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                // Both inputs are copied out first because the next two lines overwrite them.
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

TEST_F(Music, LittleEnergyAboveThreePointSixKilohertz)
{
    constexpr size_t kBlock = 4096;
    // 0.45 * 4096 = 1843.2, cut to bin 1843, which lies at about 3599.6 Hz.
    const size_t firstHigh = static_cast<size_t>(3600.0 / 8000 * kBlock);
    for (const std::vector<double>& x : channels_) {
        double total = 0, high = 0;
        // Whole blocks only: 113 fit in 464000 samples, and the last 1152 are not measured.
        for (size_t start = 0; start + kBlock <= x.size(); start += kBlock) {
            std::vector<std::complex<double>> a(kBlock);
            // The Hann window fades each block to zero at its ends; hard edges would spread energy
            // into the high bins and spoil the ratio.
            for (size_t i = 0; i < kBlock; ++i)
                a[i] = x[start + i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / kBlock));
            Fft(a);
            // Bin 0, the constant offset, is left out so it cannot swell the total. Bins above the
            // half mirror the lower ones for real input.
            for (size_t k = 1; k <= kBlock / 2; ++k) {
                const double power = std::norm(a[k]);
                total += power;
                if (k >= firstHigh)
                    high += power;
            }
        }
        EXPECT_LT(high / total, 1e-4);  // below -40 dB
    }
}

TEST(IconForm, OneThirtyTwoPixelSixteenColourImage)
{
    const std::vector<uint8_t> b = ReadMedia("icon.ico");
    // The 744 image bytes are 40 of header, 64 of colour table, 512 of pixels and 128 of mask.
    ASSERT_EQ(b.size(), 6u + 16 + 744);
    EXPECT_EQ(U16(b, 0), 0u);
    EXPECT_EQ(U16(b, 2), 1u);  // an icon
    EXPECT_EQ(U16(b, 4), 1u);  // one image
    const uint32_t entry[][3] = {
        {6, 1, 32},    // width
        {7, 1, 32},    // height
        {8, 1, 16},    // colours
        {9, 1, 0},     // reserved
        {10, 2, 1},    // planes
        {12, 2, 4},    // bits per pixel
        {14, 4, 744},  // image size
        {18, 4, 22},   // image offset
    };
    for (const auto& [offset, size, value] : entry) {
        const uint32_t actual = size == 1 ? b[offset] : size == 2 ? U16(b, offset) : U32(b, offset);
        EXPECT_EQ(actual, value) << "directory entry field at " << offset;
    }
    const size_t h = 22;
    EXPECT_EQ(U32(b, h), 40u);
    EXPECT_EQ(U32(b, h + 4), 32u);
    EXPECT_EQ(U32(b, h + 8), 64u);  // XOR and AND halves
    EXPECT_EQ(U16(b, h + 12), 1u);
    EXPECT_EQ(U16(b, h + 14), 4u);
    EXPECT_EQ(U32(b, h + 16), 0u);

    // 64 bytes of colour table, then 512 of XOR pixels and 128 of AND mask. Transparent pixels must be
    // colour 0, or they would tint whatever the icon is drawn over.
    const size_t xorAt = h + 40 + 64, andAt = xorAt + 512;
    int opaque = 0;
    for (int row = 0; row < 32; ++row) {
        for (int x = 0; x < 32; ++x) {
            const bool transparent = b[andAt + row * 4 + x / 8] & (0x80 >> (x % 8));
            // Two pixels share a byte, the left one in the high half: x = 5 is the low half of
            // byte 2 in its row.
            const int colour = (b[xorAt + row * 16 + x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
            if (transparent) {
                EXPECT_EQ(colour, 0) << "at (" << x << ", stored row " << row << ")";
            } else {
                ++opaque;
            }
        }
    }
    // Between a quarter and all of the 1024 pixels must be opaque, which rules out a nearly empty
    // icon and a solid square.
    EXPECT_GT(opaque, 32 * 32 / 4);
    EXPECT_LT(opaque, 32 * 32);
}

}  // namespace
