// Packed DIB decoding as pure functions: bytes in, a checked layout out, then rows into a caller's buffer.
//
// Reads the core (12-byte) header and the info header or any larger one of the same start (V4, V5, ...),
// bottom-up or top-down (not the core header, which has no sign). Pixels: uncompressed at 1, 4, 8, 16 (5-5-5),
// 24 and 32 bits; RLE8 at 8 and RLE4 at 4 bits, bottom-up only; bit fields at 16 and 32 bits, the masks after
// an info header or inside a larger one. A colour table may be shorter than the bit count allows; indices past
// it are black. A run-length stream is walked whole while parsing, so it ends with its end-of-picture mark (or
// an end of line past the last row) inside the data, and decoding cannot fail.
// Rejects, without reading past `size`, and saying why: short or unknown headers, sizes that are not positive
// or whose rows would not fit the data, planes other than 1, other bit counts and compressions, masks that are
// empty, overlapping or not one run of bits, and colour tables longer than the bit count allows or running
// past the end. Used by gdi32 (LoadBitmapA's pictures), user32 (icon images), the resource packer's checks and
// the fuzz targets; no platform calls.
#pragma once

#include <cstddef>
#include <cstdint>

enum class DibForm {
    Colour,      // 32-bit XRGB
    Monochrome,  // 1 bit per pixel, 1 = white: a 1-bit picture whose two colours are black and white
};

enum class DibPixels { Indexed, Direct, BitFields, Rle };

struct DibChannel {
    uint8_t shift = 0;  // lowest bit of the mask
    uint8_t bits = 0;   // width of the mask
};

struct DibLayout {
    int width = 0;
    int height = 0;  // rows of the picture (an icon image's XOR part only)
    bool topDown = false;
    int bitCount = 0;
    DibForm form = DibForm::Colour;
    DibPixels pixels = DibPixels::Direct;
    bool invert = false;               // monochrome with white as colour 0: stored bits are flipped
    const uint8_t* rows = nullptr;     // the first stored row, or the run-length stream
    size_t rowBytes = 0;               // stored row length, padded to 4 bytes (0 for run-length data)
    size_t rleBytes = 0;               // length of the run-length stream
    DibChannel red, green, blue;       // bit fields (16-bit direct pixels as 5-5-5 too)
    uint32_t palette[256] = {};        // 0x00RRGGBB; entries past the table are black
    const uint8_t* andMask = nullptr;  // icon images: the 1-bit transparency rows after the XOR rows, if any
    size_t andRowBytes = 0;
};

// An icon image stores twice its height: the colour (XOR) rows, then the 1-bit AND mask, which a 32-bit image
// may leave out (its alpha says what shows). Icon images are uncompressed behind an info header.
enum class DibKind { Picture, IconImage };

// False for data the loader cannot show; then `why`, when given, says what is wrong in a few words.
bool ParsePackedDib(const void* data, size_t size, DibLayout& out, DibKind kind = DibKind::Picture,
                    const char** why = nullptr);

// Writes the picture top-down into `dest`, rows `destStride` bytes apart, in the layout's form. The buffer
// holds height rows of at least width * 4 bytes (colour, 4-byte aligned) or (width + 7) / 8 bytes
// (monochrome); a monochrome row's bits past the width are cleared, and pixels a run-length stream skips
// are black.
void DecodeDibRows(const DibLayout& layout, uint8_t* dest, size_t destStride);
