// gdi32's raster engine, shared by BitBlt, PatBlt and the pixel calls, and what it remembers between calls.
//
// The generic path evaluates an operation's ternary code (blit.h) for every pixel; the fast paths cover what
// a frame costs every tick (32-bit copy, AND and OR, monochrome to colour, solid fills) and must give exactly
// the generic path's result, which a seeded random test checks.
#pragma once

#include "gdi32/objects.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// What one DC draws on or reads during one call: a bitmap, through GdiBitmapPixels, or a surface fetched for
// this call.
GdiPixels GdiDcPixels(const GdiDc& dc, GdiUse use);

// Remembered fills (remembered_fill.cpp). A blit drawn on a bitmap's own pixels goes through GdiBeforeDrawing
// first, which records the rectangle it changes; a fill (no source, destination not read) of the value the
// bitmap was last filled with whole is trimmed to what was drawn since. False when nothing is left to draw.
// Whatever else writes the pixels says so with GdiTouch: SetPixel, and the layers when they are carried out
// (while kept they are not in the pixels); a caller given the pixels makes the bitmap forget its fill.
bool GdiBeforeDrawing(GdiBitmap& bitmap, GdiBlit& blit);
void GdiTouch(GdiRememberedFill& fill, int x, int y, int width, int height);

// Deferred layers (pending.cpp). A colour bitmap covered by an operation that reads a source but not the
// destination (a copy from another bitmap), then by up to two more operations from other bitmaps inside the
// copy's rectangle (a mask ANDed, a figure ORed), holds none of their pixels there: the operations are kept
// on it and carried out a row at a time when its pixels are wanted. Copying that bitmap onto a window
// surface evaluates the rows straight onto the surface, and a fill over the whole rectangle drops them, so a
// frame built and shown this way never writes its back buffer. One bitmap at a time has layers pending.
// GdiDeferLayer takes a clipped blit before either side's pixels are had (0 for a side that is no memory
// bitmap, whose pixels are in the blit already): true when it was kept or carried out, false when the caller
// is to draw it on pixels had through GdiBitmapPixels.
bool GdiDeferLayer(GdiBlit& blit, uint32_t dstBitmap, uint32_t srcBitmap);
// The bitmap with layers pending; 0 when none (for tests).
uint32_t GdiPendingBitmap();

// Red and blue exchanged, the top byte cleared: XRGB to a canvas's order and back, for one pixel or a lane of
// them.
template <typename Pixels>
inline Pixels GdiRedBlueSwapped(Pixels p)
{
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// XRGB to a canvas's bytes R, G, B, 255; back again with the top byte cleared.
inline uint32_t GdiRgbaFromXrgb(uint32_t p)
{
    return 0xFF000000u | GdiRedBlueSwapped(p);
}

inline uint32_t GdiXrgbFromRgba(uint32_t p)
{
    return GdiRedBlueSwapped(p);
}

// One pixel as it travels through an operation (blit.h): colour as XRGB, monochrome as 0 or all ones.
inline uint32_t GdiReadPixel(const GdiPixels& pixels, int x, int y)
{
    const uint8_t* row = pixels.bits + static_cast<size_t>(y) * pixels.pitch;
    if (pixels.bitsPerPixel == 32) {
        uint32_t value;
        std::memcpy(&value, row + static_cast<size_t>(x) * 4, 4);
        return pixels.rgba ? GdiXrgbFromRgba(value) : value;
    }
    return (row[x >> 3] >> (7 - (x & 7))) & 1 ? ~0u : 0u;
}

inline void GdiWritePixel(const GdiPixels& pixels, int x, int y, uint32_t value)
{
    uint8_t* row = pixels.bits + static_cast<size_t>(y) * pixels.pitch;
    if (pixels.bitsPerPixel == 32) {
        if (pixels.rgba)
            value = GdiRgbaFromXrgb(value);
        std::memcpy(row + static_cast<size_t>(x) * 4, &value, 4);
        return;
    }
    uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    row[x >> 3] = (value & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit;
}

// `count` pixels of one value.
void GdiFillRun(uint32_t* pixels, size_t count, uint32_t value);
// A copy onto a window surface of this many bytes or more goes row by row through GdiStreamRow, stores that
// bypass the caches, and GdiStreamed after the last row. Nothing in a frame reads the surface back, so
// bringing its lines into this core's cache first, and leaving them there modified, only costs: measured
// faster so on the headless host, where no other process reads the surface, as where the display does.
constexpr size_t kGdiStreamFrom = 256 * 1024;
void GdiStreamRow(uint8_t* to, const uint8_t* from, size_t bytes);
void GdiStreamed();
// `count` XRGB pixels onto a surface in a canvas's byte order.
void GdiRgbaRow(uint32_t* to, const uint32_t* from, size_t count);

void GdiRasterize(const GdiBlit& blit);
void GdiRasterizeGeneric(const GdiBlit& blit);
// False when no fast path takes this operation.
bool GdiRasterizeFast(const GdiBlit& blit);

// Each on by default, off for tests and measurements. The fast paths off send everything through the
// generic path and keep and trim nothing; the layers off carry every blit out at once; the remembered fills
// off have every fill on a bitmap write all its pixels.
void GdiSetFastPaths(bool enabled);
bool GdiFastPaths();
void GdiSetDeferredLayers(bool enabled);
bool GdiDeferredLayers();
void GdiSetBitmapFills(bool enabled);
bool GdiBitmapFills();
