// Packed DIB decoding as pure functions: bytes in, a checked layout out, then rows into a caller's buffer.
//
// Reads a BITMAPINFOHEADER (or a larger header of the same start), its colour table and uncompressed rows of
// 1, 4, 8, 24 or 32 bits, bottom-up or top-down. Rejects, without reading past `size`: short or oversized
// headers, sizes that are not positive or whose rows would not fit the data, planes other than 1, other bit
// counts, any compression, and colour tables longer than the bit count allows or running past the end.
// Used by gdi32 (LoadBitmapA's pictures), user32 (icon images) and the fuzz targets; no platform calls.
#pragma once

#include <cstddef>
#include <cstdint>

enum class DibForm {
    Colour,      // 32-bit XRGB
    Monochrome,  // 1 bit per pixel, 1 = white: a 1-bit picture whose two colours are black and white
};

struct DibLayout {
    int width = 0;
    int height = 0;  // rows of the picture (an icon image's XOR part only)
    bool topDown = false;
    int bitCount = 0;
    DibForm form = DibForm::Colour;
    bool invert = false;               // monochrome with white as colour 0: stored bits are flipped
    const uint8_t* rows = nullptr;     // the first stored row
    size_t rowBytes = 0;               // stored row length, padded to 4 bytes
    uint32_t palette[256] = {};        // 0x00RRGGBB; entries past the table are black
    const uint8_t* andMask = nullptr;  // icon images: the 1-bit transparency rows after the XOR rows
    size_t andRowBytes = 0;
};

// An icon image stores twice its height: the colour (XOR) rows, then the 1-bit AND mask.
enum class DibKind { Picture, IconImage };

bool ParsePackedDib(const void* data, size_t size, DibLayout& out, DibKind kind = DibKind::Picture);

// Writes the picture top-down into `dest`, rows `destStride` bytes apart, in the layout's form. The buffer
// holds height rows of at least width * 4 bytes (colour, 4-byte aligned) or (width + 7) / 8 bytes
// (monochrome); a monochrome row's bits past the width are cleared.
void DecodeDibRows(const DibLayout& layout, uint8_t* dest, size_t destStride);
