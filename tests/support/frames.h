// The tests' one frame oracle: the frame that composing pictures gives for a scroll offset and a client
// size (background from row srcY, mask ANDed and sprite ORed over the top-left 700x716), for the shipped
// pictures, read from the program's own resource table by a decoder of our own (not the layer's), or for a
// test's own.
#pragma once

#include "support/image.h"

#include <cstddef>
#include <string>
#include <vector>

namespace support {

struct Pictures {
    Image sprite;  // empty when the resource is missing
    Image mask;    // 0x000000 or 0xFFFFFF
    Image background;
};

// 24-bit or black-and-white 1-bit packed DIB, bottom-up; empty when it is neither.
Image DecodePackedDib(const unsigned char* data, size_t size);

// A .bmp file read as DecodePackedDib reads the packed DIB after its 14-byte file header.
Image ReadBmpFile(const std::string& path);

// Resources 101, 102 and 103 of the linked resource table.
Pictures ShippedPictures();

// What a frame holds where no picture reaches: `unreached` below the background's last row (the white of
// the tick's clear; black in the first frame on a new back buffer), `untouched` beyond the 700x1432 a tick
// presents (the class's white, or whatever the window showed before).
struct Surroundings {
    uint32_t unreached = 0xFFFFFF;
    uint32_t untouched = 0xFFFFFF;
};

uint32_t FramePixel(const Pictures& pictures, int srcY, int x, int y, Surroundings around = {});
Image ComposeFrame(const Pictures& pictures, int srcY, int width, int height, Surroundings around = {});

// The scroll offset 0..716 whose frame `capture` shows exactly, or -1.
int FindSrcY(const Pictures& pictures, const Image& capture);
// The offset whose frame is nearest `capture` (fewest differing pixels), for a failure's report.
int NearestSrcY(const Pictures& pictures, const Image& capture);

// Icon group 32512's first image as 0xAARRGGBB: alpha 0 where its AND mask is set; empty when missing.
Image ShippedIcon();

// The pixels of `shown` (0xAARRGGBB) that are not `icon`'s, where only the alpha of a transparent pixel
// means anything; -1 when the sizes differ.
long IconDifferences(const Image& icon, const Image& shown);

// The samples of WAVE resource 105 (the data chunk), empty when missing.
std::vector<unsigned char> ShippedMusic(int& sampleRate, int& channels);

}  // namespace support
