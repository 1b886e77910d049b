// Icon groups and images on arbitrary bytes: a decoded image has exactly its pixels.
#include "formats/icon_image.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint16_t id = 0;
    PickGroupIcon(data, size, 32, id);
    IconImage image;
    if (DecodeIconImage(data, size, image) &&
        (image.width <= 0 || image.height <= 0 || image.argb.size() != size_t(image.width) * image.height))
        std::abort();
    return 0;
}
