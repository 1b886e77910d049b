// Reading a bitmap's pixels through the layer's pixel view.
#include "support/bitmap.h"

#include "gdi32/gdi_internal.h"

#include <cstring>

namespace support {

// Takes the layer's view of the bitmap and copies it row by row into an Image with storage of its
// own.
Image BitmapImage(HBITMAP hbm, int* bitsPerPixel)
{
    GdiPixels bits{};
    if (!GdiBitmapBits(hbm, bits))
        return {};
    if (bitsPerPixel)
        *bitsPerPixel = bits.bitsPerPixel;
    Image image(bits.width, bits.height);
    for (int y = 0; y < bits.height; ++y) {
        const uint8_t* row = bits.bits + static_cast<size_t>(y) * bits.pitch;
        for (int x = 0; x < bits.width; ++x) {
            // The leftmost pixel is a byte's highest bit: x = 10 reads bit 5 of row[1].
            if (bits.bitsPerPixel == 1)
                image.At(x, y) = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
            else
                std::memcpy(&image.At(x, y), row + 4 * x, 4);
        }
    }
    return image;
}

}  // namespace support
