// Packed DIB decoding on arbitrary bytes: whatever the parser accepts must decode inside the data.
#include "gdi32/dib_decode.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (DibKind kind : {DibKind::Picture, DibKind::IconImage}) {
        DibLayout layout;
        if (!ParsePackedDib(data, size, layout, kind))
            continue;
        if (layout.width <= 0 || layout.height <= 0 || layout.rows < data ||
            layout.rows + layout.rowBytes * layout.height > data + size)
            std::abort();
        size_t stride = layout.form == DibForm::Monochrome ? (layout.width + 31) / 32 * 4 : size_t(layout.width) * 4;
        // The bitmap limit keeps this below 2 GiB; fuzz inputs are far smaller than that anyway.
        std::vector<uint32_t> pixels(stride / 4 * layout.height);
        DecodeDibRows(layout, reinterpret_cast<uint8_t*>(pixels.data()), stride);
    }
    return 0;
}
