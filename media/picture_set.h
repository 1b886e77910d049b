// The three pictures the frame is built from: program-wide, null until loaded
// and null again for a picture that failed to load.
#pragma once

#include <windows.h>

struct PictureSet {
    HBITMAP hbmSprite;      // resource 101, the figure
    HBITMAP hbmMask;        // resource 102, its black-on-white mask
    HBITMAP hbmBackground;  // resource 103, the scrolling background
};

extern PictureSet pictures;
