/*
 * Decodes a PNG held in memory through libpng's simplified interface and lays the pixels out again
 * as an icon bitmap. The size is checked between reading the header and allocating the pixels, and
 * the output is touched only once decoding has succeeded, so a failure leaves the caller's buffer
 * as it was.
 */
#include "png_icon.h"

#include "formats/little_endian.h"

#include <png.h>

#include <cstring>

namespace rcpack {
namespace {

constexpr uint32_t kMaxSide = 1024;  // the icon decoder's own bound

}  // namespace

bool PngIconAsDib(const uint8_t* data, size_t size, std::vector<uint8_t>& dib, std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The message is copied into a string before the call, so freeing the image here cannot spoil
    // it.
    auto fail = [&](const std::string& what) {
        error = what;
        png_image_free(&image);
        return false;
    };
    if (!png_image_begin_read_from_memory(&image, data, size))
        return fail(std::string("a PNG image libpng cannot read (") + image.message + ")");
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide)
        return fail("a PNG image of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                    " pixels, larger than an icon can be");
    // Blue, green, red, alpha: the byte order of a 32-bit icon row.
    image.format = PNG_FORMAT_BGRA;
    const size_t width = image.width, height = image.height;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return fail(std::string("a PNG image libpng cannot read (") + image.message + ")");

    const size_t maskRowBytes = (width + 31) / 32 * 4;
    dib.clear();
    PutLe32(dib, 40);
    PutLe32(dib, static_cast<uint32_t>(width));
    // Icon bitmaps count the colour rows and the mask rows together, so a 32 pixel high image is
    // written as 64.
    PutLe32(dib, static_cast<uint32_t>(height * 2));
    PutLe16(dib, 1);
    PutLe16(dib, 32);
    PutLe32(dib, 0);
    PutLe32(dib, static_cast<uint32_t>((width * 4 + maskRowBytes) * height));
    for (int i = 0; i < 4; ++i)
        PutLe32(dib, 0);
    for (size_t y = height; y-- > 0;)
        dib.insert(dib.end(), pixels.begin() + y * width * 4, pixels.begin() + (y + 1) * width * 4);
    for (size_t y = height; y-- > 0;) {
        std::vector<uint8_t> mask(maskRowBytes, 0);
        for (size_t x = 0; x < width; ++x)
            if (pixels[(y * width + x) * 4 + 3] == 0)
                mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        dib.insert(dib.end(), mask.begin(), mask.end());
    }
    png_image_free(&image);
    return true;
}

}  // namespace rcpack
