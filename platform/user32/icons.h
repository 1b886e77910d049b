// Icons and cursors inside the layer: the pixels behind an HICON, for the window code that hands a window's
// icon to the host.
#pragma once

#include "formats/icon_image.h"

#include <windows.h>

// False for a null or unknown handle, or a system icon or cursor that has no pixels of its own.
bool UserIconImage(HICON hIcon, IconImage& out);
