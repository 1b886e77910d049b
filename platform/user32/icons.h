// Icons and cursors inside the layer: the pixels behind an HICON, for hosts that show a window icon.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top-down; transparent where the icon's AND mask is set
};

// False for a null or unknown handle, or a system icon or cursor that has no pixels of its own.
bool UserIconImage(HICON hIcon, IconImage& out);
