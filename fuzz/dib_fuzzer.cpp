// Packed DIB decoding on arbitrary bytes: whatever the parser accepts must decode inside the data.
#include "formats/dib_decode.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A few bytes of run-length data may stand for a huge picture; past this the decoding is not tried.
    constexpr size_t kMaxDecoded = size_t{4} << 20;
    for (DibKind kind : {DibKind::Picture, DibKind::IconImage}) {
        DibLayout layout;
        const char* why = nullptr;
        if (!ParsePackedDib(data, size, layout, kind, &why)) {
            if (!why)
                std::abort();
            continue;
        }
        size_t stored = layout.pixels == DibPixels::Rle ? layout.rleBytes : layout.rowBytes * layout.height;
        if (layout.width <= 0 || layout.height <= 0 || layout.rows < data || layout.rows + stored > data + size)
            std::abort();
        size_t stride = layout.form == DibForm::Monochrome ? (layout.width + 31) / 32 * 4 : size_t(layout.width) * 4;
        if (stride * layout.height > kMaxDecoded)
            continue;
        std::vector<uint32_t> pixels(stride / 4 * layout.height);
        DecodeDibRows(layout, reinterpret_cast<uint8_t*>(pixels.data()), stride);
    }
    return 0;
}
