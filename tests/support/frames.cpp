// Decoding and composing for the expected frames.
#include "support/frames.h"

#include "support/bytes.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace support {

namespace {

// Builds the pictures and sound the tests expect, parsing the linked resources by itself. Resource
// finds the bytes, DecodePackedDib turns a packed DIB into an Image, and FramePixel combines the
// three pictures into one screen pixel. Composing a frame and searching for an offset both go
// through FramePixel, so they cannot disagree about what a frame holds. A resource that is absent
// or in a form not handled gives an empty result rather than an error, and FramePixel has a
// defined answer for empty pictures.
constexpr uint32_t kWhite = 0xFFFFFF;

// The data pointer is borrowed from the resource and no caller frees it. When the lookup fails
// neither output is written, so callers initialise both first.
bool Resource(int id, LPCSTR type, const unsigned char*& data, size_t& size)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
    if (found == nullptr)
        return false;
    data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    size = SizeofResource(nullptr, found);
    return data != nullptr;
}

Image Load(int id)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    return Resource(id, RT_BITMAP, data, size) ? DecodePackedDib(data, size) : Image();
}

}  // namespace

Image DecodePackedDib(const unsigned char* data, size_t size)
{
    if (size < 40 || GetLe(data, 4) != 40)
        return {};
    int width = static_cast<int>(GetLe(data + 4, 4));
    int height = static_cast<int>(GetLe(data + 8, 4));
    int bits = GetLe(data + 14, 2);
    // A negative height, which marks a top-down DIB, is turned away here because the row
    // arithmetic below takes the bottom row to be stored first.
    if (width <= 0 || height <= 0 || GetLe(data + 16, 4) != 0 || (bits != 24 && bits != 1))
        return {};
    // A colour count of 0 means the full table, 2 entries at 1 bit, so the pixels then start at 40
    // + 8 = 48.
    size_t colours = bits == 1 ? (GetLe(data + 32, 4) ? GetLe(data + 32, 4) : 2) : 0;
    // Rows are padded to whole 4-byte units: 700 pixels at 24 bits are 16,800 bits, so 525 units
    // or 2,100 bytes.
    size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    size_t offset = 40 + 4 * colours;
    // One check covers the whole pixel array, so the loop reads rows without testing again.
    if (offset + stride * height > size)
        return {};
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + offset + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                const unsigned char* p = row + 3 * x;
                image.At(x, y) = p[2] << 16 | p[1] << 8 | p[0];
            } else {
                int index = (row[x / 8] >> (7 - x % 8)) & 1;
                const unsigned char* entry = data + 40 + 4 * index;
                image.At(x, y) = entry[2] << 16 | entry[1] << 8 | entry[0];
            }
        }
    }
    return image;
}

Image ReadBmpFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr size_t kFileHeader = 14;
    if (bytes.size() < kFileHeader || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    return DecodePackedDib(bytes.data() + kFileHeader, bytes.size() - kFileHeader);
}

// A picture that failed to load leaves the memory DC's own 1x1 black bitmap as the layer's source: its one
// pixel lands where the copy's source origin puts it, (0, -srcY) for the background and (0, 0) for the
// mask (ANDed: black) and the sprite (ORed: no change).
uint32_t FramePixel(const Pictures& pictures, int srcY, int x, int y, Surroundings around)
{
    if (x >= 700 || y >= 1432)
        return around.untouched;
    bool origin = x == 0 && y == 0;
    int row = srcY + y;
    const Image& background = pictures.background;
    uint32_t pixel = around.unreached;
    if (background.Empty())
        pixel = origin && srcY == 0 ? 0 : around.unreached;
    else if (row < background.height && x < background.width)
        pixel = background.At(x, row);
    // The mask must come before the sprite. Its black pixels clear the background so that the OR
    // can lay down the sprite's exact colour: 0x336699 & 0 | 0x102030 gives 0x102030. In the other
    // order the mask would wipe out the sprite as well.
    if (y < 716) {
        if (pictures.mask.Empty())
            pixel &= origin ? 0 : kWhite;
        else if (x < pictures.mask.width && y < pictures.mask.height)
            pixel &= pictures.mask.At(x, y);
        if (x < pictures.sprite.width && y < pictures.sprite.height)
            pixel |= pictures.sprite.At(x, y);
    }
    return pixel;
}

Pictures ShippedPictures()
{
    return Pictures{Load(101), Load(102), Load(103)};
}

Image ComposeFrame(const Pictures& pictures, int srcY, int width, int height, Surroundings around)
{
    Image frame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            frame.At(x, y) = FramePixel(pictures, srcY, x, y, around);
    }
    return frame;
}

int FindSrcY(const Pictures& pictures, const Image& capture)
{
    // Offsets are tried from 716 down, so the greatest wins when several give the same picture,
    // and an empty capture matches 716 at once. Each offset is dropped at its first wrong pixel,
    // without composing a frame.
    for (int srcY = 716; srcY >= 0; --srcY) {
        bool same = true;
        for (int y = 0; y < capture.height && same; ++y) {
            for (int x = 0; x < capture.width && same; ++x)
                same = capture.At(x, y) == FramePixel(pictures, srcY, x, y);
        }
        if (same)
            return srcY;
    }
    return -1;
}

int NearestSrcY(const Pictures& pictures, const Image& capture)
{
    int best = 0;
    long fewest = -1;
    // Unlike FindSrcY this composes and counts all 717 frames in full, so it is much slower. The
    // strict comparison below keeps the smallest offset on a tie.
    for (int srcY = 0; srcY <= 716; ++srcY) {
        long count = CountDifferences(ComposeFrame(pictures, srcY, capture.width, capture.height), capture, 0);
        if (fewest < 0 || count < fewest) {
            fewest = count;
            best = srcY;
        }
    }
    return best;
}

Image ShippedIcon()
{
    const unsigned char* group = nullptr;
    size_t groupSize = 0;
    // The group is a 6-byte header, with the image count at 4, then 14-byte entries. The first
    // entry's last two bytes, at 6 + 12, are the id of the RT_ICON resource to read.
    if (!Resource(32512, RT_GROUP_ICON, group, groupSize) || groupSize < 6 + 14 || GetLe(group + 4, 2) == 0)
        return {};
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!Resource(GetLe(group + 6 + 12, 2), RT_ICON, data, size) || size < 40 || GetLe(data, 4) != 40)
        return {};
    int width = static_cast<int>(GetLe(data + 4, 4));
    int height = static_cast<int>(GetLe(data + 8, 4)) / 2;  // the colour rows and then the AND mask's
    int bits = GetLe(data + 14, 2);
    if (width <= 0 || height <= 0 || (bits != 4 && bits != 8))
        return {};
    size_t colours = GetLe(data + 32, 4) ? GetLe(data + 32, 4) : (size_t{1} << bits);
    size_t colourStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const unsigned char* rows = data + 40 + 4 * colours;
    // The AND mask follows the colour rows directly and has its own stride: a 32-pixel row takes
    // 16 bytes of 4-bit colour but 4 bytes of mask.
    const unsigned char* mask = rows + colourStride * height;
    if (mask + maskStride * height > data + size)
        return {};
    Image icon(width, height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rows + colourStride * (height - 1 - y);
        const unsigned char* maskRow = mask + maskStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            // At 4 bits the even pixel is in the high half of the byte: for 0xA3, x = 0 gives 10
            // and x = 1 gives 3.
            int index = bits == 8 ? row[x] : (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
            const unsigned char* entry = data + 40 + 4 * index;
            bool transparent = (maskRow[x / 8] >> (7 - x % 8)) & 1;
            icon.At(x, y) = (transparent ? 0u : 0xFF000000u) | entry[2] << 16 | entry[1] << 8 | entry[0];
        }
    }
    return icon;
}

long IconDifferences(const Image& icon, const Image& shown)
{
    if (icon.width != shown.width || icon.height != shown.height)
        return -1;
    long wrong = 0;
    for (size_t i = 0; i < icon.pixels.size(); ++i) {
        uint32_t want = icon.pixels[i], got = shown.pixels[i];
        // An expected 0x00123456 is met by 0x00000000, since both are transparent, but not by
        // 0xFF123456.
        wrong += (want >> 24) == 0 ? (got >> 24) != 0 : got != want;
    }
    return wrong;
}

std::vector<unsigned char> ShippedMusic(int& sampleRate, int& channels)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!Resource(105, "WAVE", data, size) || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0)
        return {};
    // Walks the chunks after the 12-byte RIFF header, skipping unknown ones. The walk ends at the
    // data chunk, so the rate and channels are set only if the fmt chunk comes before it;
    // otherwise the caller's values stay.
    for (size_t at = 12; at + 8 <= size;) {
        uint32_t length = GetLe(data + at + 4, 4);
        const unsigned char* body = data + at + 8;
        if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16) {
            channels = GetLe(body + 2, 2);
            sampleRate = static_cast<int>(GetLe(body + 4, 4));
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            // A stated length running past the resource is cut to the bytes that remain.
            return std::vector<unsigned char>(body, body + std::min<size_t>(length, size - at - 8));
        }
        // Chunks start on even offsets, so a 5-byte body advances by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return {};
}

}  // namespace support
