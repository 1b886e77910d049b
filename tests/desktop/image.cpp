// Comparison and PNG output for the desktop tests. The PNG is written with stored (uncompressed) deflate
// blocks: larger than it could be, but exact and with no library behind it.
#include "image.h"

#include "x_session.h"

#include <cstdio>
#include <cstdlib>

namespace desktop {

namespace {

// The tolerance is inclusive and applies to the three low bytes separately; the top byte is
// ignored. With tolerance 2, 0x102030 matches 0x122030 but not 0x132030.
bool Close(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        int ca = (a >> shift) & 0xFF;
        int cb = (b >> shift) & 0xFF;
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

// Inverting on entry and exit lets a returned value be passed back as `crc` to continue over more
// data; the default 0 starts from all ones.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // `0u - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// `type` must have at least four characters. The length counts the body alone, while the CRC
// covers type and body, hence the joined copy.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    PutBig32(out, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBig32(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

// Returns -1 when the sizes differ, so callers must tell that apart from a count; 0 means a match.
long CountDifferences(const Image& expected, const Image& actual, int tolerance)
{
    if (expected.width != actual.width || expected.height != actual.height)
        return -1;
    long count = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        count += Close(expected.pixels[i], actual.pixels[i], tolerance) ? 0 : 1;
    return count;
}

::testing::AssertionResult SameImage(const Image& expected, const Image& actual, int tolerance,
                                     const std::string& name)
{
    long count = CountDifferences(expected, actual, tolerance);
    if (count == 0)
        return ::testing::AssertionSuccess();
    std::string expectedPath = OutputPath(name + "-expected.png");
    std::string actualPath = OutputPath(name + "-actual.png");
    WritePng(expected, expectedPath);
    WritePng(actual, actualPath);
    auto failure = ::testing::AssertionFailure();
    if (count < 0) {
        failure << name << ": expected " << expected.width << "x" << expected.height << ", got " << actual.width
                << "x" << actual.height;
    } else {
        // Scans again with the same `Close` test, row by row, to find the coordinates that the
        // count doesn't give.
        for (int y = 0; y < expected.height; ++y) {
            for (int x = 0; x < expected.width; ++x) {
                if (Close(expected.At(x, y), actual.At(x, y), tolerance))
                    continue;
                char first[96];
                std::snprintf(first, sizeof first, "first at (%d, %d): expected %06X, got %06X", x, y,
                              expected.At(x, y), actual.At(x, y));
                failure << name << ": " << count << " pixels differ by more than " << tolerance << "; " << first;
                // `break` leaves only the inner loop; moving `y` to the end stops the outer one,
                // so one pixel is reported.
                y = expected.height;
                break;
            }
        }
    }
    return failure << " (pictures: " << expectedPath << ", " << actualPath << ")";
}

bool WritePng(const Image& image, const std::string& path)
{
    if (image.Empty())
        return false;
    // Filter byte 0 and RGB per row.
    std::vector<uint8_t> raw;
    // Each row takes one filter byte plus three per pixel: 100x50 gives 50 * 301 = 15050 bytes.
    raw.reserve(static_cast<size_t>(image.height) * (1 + 3 * image.width));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.At(x, y);
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }
    std::vector<uint8_t> zlib{0x78, 0x01};
    // A stored block's length field has 16 bits, so the data is split: 70000 bytes become a block
    // of 65535 with flag 0, then one of 4465 with flag 1.
    for (size_t at = 0;;) {
        size_t length = std::min<size_t>(65535, raw.size() - at);
        bool last = at + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        // The length goes low byte first, then its complement: 4465 is 0x1171, written 71 11 8E
        // EE.
        zlib.push_back(static_cast<uint8_t>(length));
        zlib.push_back(static_cast<uint8_t>(length >> 8));
        zlib.push_back(static_cast<uint8_t>(~length));
        zlib.push_back(static_cast<uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + at, raw.begin() + at + length);
        at += length;
        if (last)
            break;
    }
    // Adler-32 of the uncompressed rows, not of the blocks. Both sums stay below 65521, so each
    // fits in its half of the big-endian trailer.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(zlib, (b << 16) | a);

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(image.width));
    PutBig32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // `fclose` comes first so that the file is closed even after a short write, and an error while
    // flushing also returns false.
    return std::fclose(file) == 0 && ok;
}

}  // namespace desktop
