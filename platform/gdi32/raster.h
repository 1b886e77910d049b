// gdi32's raster engine, shared by BitBlt, PatBlt and the pixel calls.
//
// A raster operation is its ternary code: bit (P<<2 | S<<1 | D) of the code is the result for pattern bit P,
// source bit S and destination bit D. The generic path evaluates that table for every pixel; the fast paths
// cover what a frame costs every tick (32-bit copy, AND and OR, monochrome to colour, solid fills) and must
// give exactly the generic path's result, which a seeded random test checks.
#pragma once

#include "gdi32/objects.h"

#include <cstddef>
#include <cstdint>

// What one DC draws on or reads during one call: a bitmap, or a surface fetched for this call. A DC holding
// the shared stock bitmap has nothing to draw on, only 1x1 black to read. Deferred layers are written out
// first, unless `settle` is false (BitBlt, which decides itself).
GdiPixels GdiDcPixels(const GdiDc& dc, bool forWriting, bool settle = true);

// One clipped raster operation: every pixel of the rectangle lies inside the destination and the source.
struct GdiBlit {
    uint8_t rop3 = 0;
    GdiPixels dst;
    int dstX = 0, dstY = 0;
    GdiPixels src;  // bits null when the operation reads no source
    int srcX = 0, srcY = 0;
    int width = 0, height = 0;
    uint32_t pattern = 0;     // the brush in the destination's form (monochrome: 0 or all ones)
    uint32_t textPixel = 0;   // a monochrome source's 0 bits on a colour destination: the destination's text
    uint32_t bkPixel = 0;     // ... and its 1 bits: the destination's background colour
    uint32_t srcBkPixel = 0;  // a colour source on a monochrome destination: 1 where it equals this
    bool dstShown = false;    // the destination is a window surface: the display reads it, this process does not
};

constexpr bool GdiRopUsesSource(uint8_t rop3)
{
    return ((rop3 >> 2) ^ rop3) & 0x33;
}

constexpr bool GdiRopUsesPattern(uint8_t rop3)
{
    return ((rop3 >> 4) ^ rop3) & 0x0F;
}

constexpr bool GdiRopUsesDestination(uint8_t rop3)
{
    return ((rop3 >> 1) ^ rop3) & 0x55;
}

// Pixels travel as 32-bit values: colour as XRGB, monochrome as 0 (black) or all ones (white), so one
// bitwise evaluation serves both forms. A colour pixel's unused top byte goes through the operation like
// the others and is never compared.
inline uint32_t GdiApplyRop(uint8_t rop3, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t whenClear = 0;  // result bits where d is 0
    uint32_t whenSet = 0;    // ... and where d is 1
    for (int ps = 0; ps < 4; ++ps) {
        uint32_t term = ((ps & 2) ? p : ~p) & ((ps & 1) ? s : ~s);
        if ((rop3 >> (ps << 1)) & 1)
            whenClear |= term;
        if ((rop3 >> ((ps << 1) | 1)) & 1)
            whenSet |= term;
    }
    return (d & (whenClear ^ whenSet)) ^ whenClear;
}

// Known fills. Every blit about to be drawn on a bitmap or a surface goes through GdiBeforeDrawing with what
// its pixels are known to hold, which records the rectangle it changes; a fill (no source, destination not
// read) of the value they were last filled with whole is trimmed to what was drawn since, on the fast paths.
// False when nothing is left to draw. Whoever else writes the pixels says so with GdiTouch.
bool GdiBeforeDrawing(GdiKnownFill& known, int width, int height, GdiBlit& blit);
void GdiTouch(GdiKnownFill& known, int x, int y, int width, int height);
// Of `height` rows from row `y`, how many come before the rows known to hold nothing but the fill, the
// `pending` rectangle (the layers') counted as drawn.
int GdiKnownFrom(const GdiKnownFill& known, const RECT* pending, int y, int height);
// A surface DC's knowledge of the pixels just fetched: none once they moved or changed size.
GdiKnownFill& GdiSurfaceFill(GdiDc& dc, const GdiPixels& pixels);

// Deferred layers. A colour bitmap covered by an operation that reads a source but not the destination (a
// copy from another bitmap), then by up to two more operations from other bitmaps inside the copy's
// rectangle (a mask ANDed, a figure ORed), holds none of their pixels there: the operations are kept, and
// carried out a row at a time when the pixels are wanted. Copying that bitmap onto a window surface
// evaluates the rows straight onto the surface, and a fill over the whole rectangle drops them, so a frame
// built and shown this way never writes its back buffer. One bitmap at a time has layers pending. Every
// other operation, a read of any pixel, and the deletion of any bitmap write them out first, so no source
// changes while they are pending. GdiDeferLayer takes every clipped blit (0 for a DC side that is no memory
// bitmap): true when the blit was recorded or carried out.
bool GdiDeferLayer(const GdiBlit& blit, uint32_t dstBitmap, uint32_t srcBitmap);
void GdiSettleLayers();
// The bitmap the pending layers build; 0 when none are pending (for tests).
uint32_t GdiLayersTarget();
// The rectangle of `bitmap` the pending layers cover; false when none are pending on it.
bool GdiLayersArea(uint32_t bitmap, RECT& area);

// `count` pixels of one value.
void GdiFillRun(uint32_t* pixels, size_t count, uint32_t value);
// A row copied to memory with stores that bypass the caches; GdiStreamed after the last one.
void GdiStreamRow(uint8_t* to, const uint8_t* from, size_t bytes);
void GdiStreamed();

void GdiRasterize(const GdiBlit& blit);
void GdiRasterizeGeneric(const GdiBlit& blit);
// False when no fast path takes this operation.
bool GdiRasterizeFast(const GdiBlit& blit);

// On by default; off sends everything through the generic path, writes every pixel of a known fill and keeps
// no layers (for tests and measurements).
void GdiSetFastPaths(bool enabled);
bool GdiFastPaths();

// On by default; off carries every blit out at once, the fast paths still on (for tests and measurements).
void GdiSetDeferredLayers(bool enabled);
bool GdiDeferredLayers();
