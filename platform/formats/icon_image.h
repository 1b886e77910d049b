// Icon resources as pure functions: choosing an image from an RT_GROUP_ICON directory and decoding an RT_ICON
// image into ARGB pixels. No platform calls; every size is checked against the data.
//
// Images are info-header icons of 1, 4, 8, 16, 24 or 32 bits (see dib_decode.h): the colour rows, then the
// 1-bit AND mask, which a 32-bit image may leave out. A pixel is transparent where the mask is set; a 32-bit
// image with any alpha uses its own alpha instead. PNG-compressed images are not read here: the resource
// packer stores them in this form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top-down
};

// The RT_ICON identifier of the group's image nearest `wanted` x `wanted`, the most colours breaking ties.
// False for a malformed or empty directory.
bool PickGroupIcon(const void* data, size_t size, int wanted, uint16_t& iconId);

// False for an image the layer cannot show; then `why`, when given, says what is wrong in a few words.
bool DecodeIconImage(const void* data, size_t size, IconImage& out, const char** why = nullptr);

// Whether an icon image is PNG-compressed (it starts with the PNG signature).
bool IsPngIconImage(const void* data, size_t size);
