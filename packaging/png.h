// A PNG writer: 8-bit RGB or RGBA, exact pixels, deflated by zlib at its best compression. Used for the
// desktop's icons (tools/mkmedia), the tests' pictures and the README's screenshot.
#pragma once

#include <cstdint>
#include <string>

// `pixels` are 0xAARRGGBB, rows top-down, `width` apart; alpha is written only when `withAlpha`.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, bool withAlpha);
