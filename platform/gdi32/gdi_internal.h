// What the layer's other libraries (user32, the resource loaders) use of gdi32 beyond the public calls.
//
// Pixel forms: a colour bitmap is 32-bit XRGB (0x00RRGGBB), rows top-down, `pitch` bytes apart; a
// monochrome bitmap is 1 bit per pixel, most significant bit leftmost, 1 = white, rows top-down, each row
// padded to a multiple of 4 bytes. A window surface may instead lie in a web canvas's byte order (R, G, B,
// 255): the pixel accessors and the fast paths convert as they go, so every operation still works on XRGB.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// The one view of pixels inside the layer: a bitmap's, or a window surface's (always colour).
struct GdiPixels {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;          // bytes; rows are 4-byte aligned
    int bitsPerPixel = 32;  // 1 or 32
    bool rgba = false;      // a surface in a canvas's byte order (host::PixelOrder::Rgba), not XRGB
};

// A DC that draws onto pixels someone else owns (a window's surface). `fetch` is asked for the current
// pixels at every drawing call, so the surface may move or change size between calls; `drawn` hears of
// every call that changed them, with the rectangle it changed (inside the pixels, never empty). Freed with
// GdiDeleteSurfaceDC.
using SurfaceFetch = GdiPixels (*)(void* context);
using SurfaceDrawn = void (*)(void* context, const RECT& changed);
HDC GdiCreateSurfaceDC(SurfaceFetch fetch, SurfaceDrawn drawn, void* context);
void GdiDeleteSurfaceDC(HDC hdc);

// A bitmap of 1 or 32 bits per pixel, zero-filled (black), for decoders to fill. Null when the size is
// not positive or cannot be allocated.
HBITMAP GdiCreateBitmap(int width, int height, int bitsPerPixel);

// A bitmap's pixels for the caller to read or write (a decoder filling them, a test reading them): what
// gdi32 kept pending on them is carried out first. False for the stock bitmap and for what is no bitmap.
bool GdiBitmapBits(HBITMAP hbm, GdiPixels& out);

// Decodes a packed DIB (BITMAPINFOHEADER, colour table, rows) into a bitmap in the display's form; a
// black-and-white 1-bit picture becomes a monochrome bitmap. Null when the data is malformed or
// unsupported; never reads past `size`.
HBITMAP GdiBitmapFromPackedDib(const void* data, size_t size);

// Live GDI objects (DCs, bitmaps, brushes), stock objects excluded.
size_t GdiLiveObjects();
