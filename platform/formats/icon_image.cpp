/*
 * Picks the best-fitting image from an icon group and turns a stored icon image into top-down ARGB
 * pixels. A caller gets an id from PickGroupIcon, and the bytes of an icon image go to
 * DecodeIconImage. There ParsePackedDib and DecodeDibRows supply the colours, and a second pass
 * adds transparency from the image's own alpha or its AND mask, since the decoded rows carry
 * neither.
 */
#include "formats/icon_image.h"

#include "formats/little_endian.h"
#include "formats/dib_decode.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxSide = 1024;

}  // namespace

bool PickGroupIcon(const void* data, size_t size, int wanted, uint16_t& iconId)
{
    constexpr size_t kHeader = 6, kEntry = 14;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < kHeader || ReadLe16(bytes) != 0 || ReadLe16(bytes + 2) != 1)
        return false;
    size_t count = ReadLe16(bytes + 4);
    // Dividing the space left by the entry size keeps every entry read below inside the data.
    if (count == 0 || count > (size - kHeader) / kEntry)
        return false;
    long bestDistance = 0;
    int bestBits = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes + kHeader + kEntry * i;
        // A side is stored in one byte, so 0 stands for 256.
        int width = entry[0] ? entry[0] : 256;
        int height = entry[1] ? entry[1] : 256;
        int bits = ReadLe16(entry + 6);
        long distance = std::labs(width - wanted) + std::labs(height - wanted);
        // For a wanted size of 32, images of 16 and 48 are both 32 away; the one with more bits
        // wins, and on a full tie the earlier entry stays.
        if (i == 0 || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            bestDistance = distance;
            bestBits = bits;
            iconId = ReadLe16(entry + 12);
        }
    }
    return true;
}

bool DecodeIconImage(const void* data, size_t size, IconImage& out, const char** why)
{
    out = IconImage{};
    if (IsPngIconImage(data, size)) {
        if (why)
            *why = "a PNG-compressed image, which the layer reads only as the packer stores it";
        return false;
    }
    DibLayout layout;
    if (!ParsePackedDib(data, size, layout, DibKind::IconImage, why))
        return false;
    // Icons on the platform are at most 256 pixels square; anything much larger is not an icon.
    if (layout.width > kMaxSide || layout.height > kMaxSide) {
        if (why)
            *why = "larger than 1024 pixels on a side";
        return false;
    }
    // The parser never makes an icon image monochrome, so four bytes per pixel fit every row.
    std::vector<uint32_t> pixels(static_cast<size_t>(layout.width) * layout.height);
    DecodeDibRows(layout, reinterpret_cast<uint8_t*>(pixels.data()), static_cast<size_t>(layout.width) * 4);

    // A 32-bit image whose alpha bytes are all zero would vanish if they were used, so alpha
    // counts only when at least one is set.
    bool ownAlpha = false;
    if (layout.bitCount == 32) {
        for (int y = 0; y < layout.height && !ownAlpha; ++y)
            for (int x = 0; x < layout.width && !ownAlpha; ++x)
                ownAlpha = layout.rows[y * layout.rowBytes + 4 * static_cast<size_t>(x) + 3] != 0;
    }
    for (int y = 0; y < layout.height; ++y) {
        // Colour and mask rows are stored in the same order, so one index serves both.
        size_t stored = layout.topDown ? y : layout.height - 1 - y;
        const uint8_t* colourRow = layout.rows + stored * layout.rowBytes;
        const uint8_t* maskRow = layout.andMask ? layout.andMask + stored * layout.andRowBytes : nullptr;
        for (int x = 0; x < layout.width; ++x) {
            // The decoded top byte is zero, so alpha can be ORed in. Mask bits run from the high
            // end, x = 10 being bit 5 of byte 1; a set bit clears the pixel, colour included.
            uint32_t& pixel = pixels[static_cast<size_t>(y) * layout.width + x];
            if (ownAlpha)
                pixel |= static_cast<uint32_t>(colourRow[4 * static_cast<size_t>(x) + 3]) << 24;
            else if (maskRow && ((maskRow[x / 8] >> (7 - x % 8)) & 1))
                pixel = 0;
            else
                pixel |= 0xFF000000;
        }
    }
    out.width = layout.width;
    out.height = layout.height;
    out.argb = std::move(pixels);
    return true;
}

// Null or short data gives false before any byte is compared.
bool IsPngIconImage(const void* data, size_t size)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data && size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}
