// A PNG writer with no library behind it: 8-bit RGB or RGBA, stored (uncompressed) deflate blocks. Larger
// files than a compressor makes, exact pixels. Used for the installed icon and the desktop tests' pictures.
#pragma once

#include <cstdint>
#include <string>

// `pixels` are 0xAARRGGBB, rows top-down, `width` apart; alpha is written only when `withAlpha`.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, bool withAlpha);
