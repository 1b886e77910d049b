// A layer bitmap's pixels as the tests compare them, read straight from its memory.
#pragma once

#include "support/image.h"

#include <windows.h>

namespace support {

// Top-down: each 32-bit pixel as stored (its top byte too); a monochrome bitmap's bits as black and white.
// Empty when the handle is no bitmap. `bitsPerPixel`, when given, receives 32 or 1.
Image BitmapImage(HBITMAP hbm, int* bitsPerPixel = nullptr);

}  // namespace support
