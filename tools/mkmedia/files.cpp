// Writers for the stored forms of the media, byte by byte, little-endian whatever the host.
#include "files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Each writer assembles its whole file in one byte vector, appending fields in file order, and
// passes it to Save as the last step. Sizes are worked out before the first field, because the
// headers that carry them come ahead of the data. Multi-byte fields go through Put16 and Put32,
// which shift bytes out low end first. Bitmap rows arrive top first and are flipped by walking y
// downwards.
constexpr int kPelsPerMeter = 3780;  // 96 dots per inch

void Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // Tested left to right, so a failed open never reaches fwrite. The close is tested too, since
    // buffered bytes may only fail to reach the disk there.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "mkmedia: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

void PutFileHeader(std::vector<uint8_t>& out, uint32_t fileSize, uint32_t pixelOffset)
{
    out.push_back('B');
    out.push_back('M');
    Put32(out, fileSize);
    Put32(out, 0);
    Put32(out, pixelOffset);
}

uint8_t ToByte(double v)
{
    // Clamping comes before the narrowing cast, which would otherwise wrap: 1.2 rounds to 306 and
    // is stored as 255, not 50.
    return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

}  // namespace

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bitCount, uint32_t sizeImage, int pelsPerMeter,
                   uint32_t coloursUsed)
{
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    // A positive height means the rows are stored bottom-up.
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bitCount));
    Put32(out, 0);
    Put32(out, sizeImage);
    Put32(out, static_cast<uint32_t>(pelsPerMeter));
    Put32(out, static_cast<uint32_t>(pelsPerMeter));
    Put32(out, coloursUsed);
    Put32(out, 0);
}

Picture MakePicture(int width, int height)
{
    // The vector starts zeroed, so a new picture is black.
    return Picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
}

void PutPixel(Picture& picture, int x, int y, double r, double g, double b)
{
    // x and y must lie inside the picture; the index is used unchecked.
    uint8_t* p = &picture.bgr[(static_cast<size_t>(y) * picture.width + x) * 3];
    p[0] = ToByte(b);
    p[1] = ToByte(g);
    p[2] = ToByte(r);
}

void WriteBitmap24(const std::string& path, const Picture& picture)
{
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    const uint32_t stride = (picture.width * 3 + 3) / 4 * 4;
    const uint32_t sizeImage = stride * picture.height;
    std::vector<uint8_t> out;
    out.reserve(54 + sizeImage);
    // Pixels start at 54: 14 bytes of file header plus 40 of info header.
    PutFileHeader(out, 54 + sizeImage, 54);
    PutInfoHeader(out, picture.width, picture.height, 24, sizeImage, kPelsPerMeter, 0);
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint8_t* row = &picture.bgr[static_cast<size_t>(y) * picture.width * 3];
        out.insert(out.end(), row, row + picture.width * 3);
        out.resize(out.size() + stride - picture.width * 3, 0);
    }
    Save(path, out);
}

void WriteBitmap1(const std::string& path, int width, int height, const std::vector<uint8_t>& black)
{
    // One bit per pixel, rounded up to whole 32-bit words: width 33 gives 8 bytes.
    const uint32_t stride = (width + 31) / 32 * 4;
    const uint32_t sizeImage = stride * height;
    std::vector<uint8_t> out;
    out.reserve(62 + sizeImage);
    PutFileHeader(out, 62 + sizeImage, 62);
    PutInfoHeader(out, width, height, 1, sizeImage, kPelsPerMeter, 2);
    Put32(out, 0x00000000);  // entry 0: black
    Put32(out, 0x00FFFFFF);  // entry 1: white
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);  // padding bits stay 0
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the top bit, so x = 10 sets 0x20 in byte 1. A set bit selects
            // entry 1, white.
            if (!black[static_cast<size_t>(y) * width + x])
                row[x / 8] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    Save(path, out);
}

void WriteWave(const std::string& path, int rate, const std::vector<int16_t>& frames)
{
    const uint32_t dataSize = static_cast<uint32_t>(frames.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(58 + dataSize);
    PutTag(out, "RIFF");
    // Counts everything after this field: 4 for WAVE, 26 for fmt, 12 for fact, 8 for the data
    // header, then the samples.
    Put32(out, 50 + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 18);
    Put16(out, 1);  // PCM
    Put16(out, 2);
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate) * 4);
    Put16(out, 4);
    Put16(out, 16);
    Put16(out, 0);
    PutTag(out, "fact");
    Put32(out, 4);
    // Sample frames, at 4 bytes per left and right pair.
    Put32(out, dataSize / 4);
    PutTag(out, "data");
    Put32(out, dataSize);
    for (int16_t sample : frames)
        Put16(out, static_cast<uint16_t>(sample));
    Save(path, out);
}

void WriteIcon(const std::string& path, int width, int height, int colours, int bitCount,
               const std::vector<uint8_t>& image)
{
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // icon
    Put16(out, 1);  // one image
    // A side of 256 wraps to 0, which the icon format reads as 256.
    out.push_back(static_cast<uint8_t>(width));
    out.push_back(static_cast<uint8_t>(height));
    out.push_back(static_cast<uint8_t>(colours));
    out.push_back(0);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bitCount));
    Put32(out, static_cast<uint32_t>(image.size()));
    // The image follows the 6-byte header and one 16-byte entry.
    Put32(out, 22);
    out.insert(out.end(), image.begin(), image.end());
    Save(path, out);
}
