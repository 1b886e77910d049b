// Icon resources as pure functions: choosing an image from an RT_GROUP_ICON directory and decoding an RT_ICON
// image into ARGB pixels. No platform calls; every size is checked against the data.
//
// Images are BITMAPINFOHEADER icons of 1, 4, 8, 24 or 32 bits with their AND mask (see gdi32/dib_decode.h);
// a pixel is transparent where the mask is set, and a 32-bit image with any alpha uses its own alpha
// instead. PNG-compressed images are not decoded.
#pragma once

#include "user32/icons.h"

#include <cstddef>
#include <cstdint>

// The RT_ICON identifier of the group's image nearest `size` x `size`, the most colours breaking ties.
// False for a malformed or empty directory.
bool PickGroupIcon(const void* data, size_t size, int wanted, uint16_t& iconId);

bool DecodeIconImage(const void* data, size_t size, IconImage& out);
