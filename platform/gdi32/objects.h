// gdi32's object records and the one handle table (tag 1) that holds them.
//
// Bitmaps, brushes and DCs share the table, as on the platform, so a handle of one kind given where another
// is expected finds nothing of that kind. Stock objects live in the table too, are made on first use and are
// never freed.
#pragma once

#include "common/handle_table.h"
#include "gdi32/blit.h"
#include "gdi32/gdi_internal.h"
#include "gdi32/pixel_memory.h"

#include <cstdint>
#include <utility>

enum class GdiKind { Bitmap, Brush, Dc };

// A fill remembered (remembered_fill.cpp): while `remembered`, every pixel outside `drawn` is `pixel`, the value
// of the last fill of them all, so that such a fill need write only inside.
struct GdiRememberedFill {
    bool remembered = false;
    uint32_t pixel = 0;
    RECT drawn{};
};

// Operations kept on a bitmap instead of carried out (pending.cpp): a copy from another bitmap over `area`,
// then up to two more from other bitmaps inside it. Its pixels hold none of them yet.
struct GdiLayers {
    static constexpr int kMax = 3;
    int count = 0;  // 0: nothing pending
    GdiBlit blits[kMax];
    uint32_t sources[kMax] = {};
    RECT area{};
};

struct GdiBitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;                        // 1 or 32
    int pitch = 0;                               // bytes, a multiple of 4
    PixelMemory bits;                            // reached only through GdiBitmapPixels
    uint32_t selectedInto = 0;                   // the memory DC holding it; the stock bitmap tracks none
    GdiRememberedFill fill{.remembered = true};  // a new bitmap is black
    GdiLayers layers;
};

struct GdiBrush {
    COLORREF color = 0;
    bool hollow = false;  // NULL_BRUSH: paints nothing
    int selections = 0;   // DCs holding it
};

struct GdiDc {
    bool memory = false;
    uint32_t bitmap = 0;  // memory DCs: the selected bitmap, never 0
    uint32_t brush = 0;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    SurfaceFetch fetch = nullptr;  // surface DCs
    SurfaceDrawn drawn = nullptr;
    void* context = nullptr;
};

struct GdiObject {
    GdiKind kind = GdiKind::Bitmap;
    bool stock = false;
    GdiBitmap bitmap;
    GdiBrush brush;
    GdiDc dc;
};

GdiObject* GdiFind(uint32_t handle);
GdiBitmap* GdiFindBitmap(uint32_t handle);
GdiBrush* GdiFindBrush(uint32_t handle);
GdiDc* GdiFindDc(uint32_t handle);
// 0 when the table is full.
uint32_t GdiAdd(GdiObject&& object);
bool GdiRemove(uint32_t handle);

uint32_t GdiStockBitmap();
uint32_t GdiStockBrush(int index);

// What a caller does with a bitmap's pixels, which decides what pending work is settled first.
enum class GdiUse {
    Read,      // gdi32 reads them
    Draw,      // gdi32 changes them, and tells the remembered fill where
    HandOut,   // someone else may read and change them: no fill is remembered after
    Deselect,  // it leaves its DC: nothing stays pending on it
    Delete,    // it is about to be freed: nothing pending reads it
};

// The one way to a bitmap's pixels, for reading, drawing, selection and deletion alike (pending.cpp): what
// is pending on the bitmap is carried out first, and, where `use` may change or free its pixels, what is
// pending elsewhere that reads them. The stock bitmap gives nothing to draw on, only 1x1 black to read.
GdiPixels GdiBitmapPixels(uint32_t bitmap, GdiUse use);

// A bitmap record of the given form with zeroed bits; false when the size is not positive or is too large.
bool GdiAllocateBitmap(GdiBitmap& bitmap, int width, int height, int bitsPerPixel);

// COLORREF is 0x00BBGGRR, a colour pixel 0x00RRGGBB.
inline uint32_t GdiPixelFromColor(COLORREF color)
{
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

inline COLORREF GdiColorFromPixel(uint32_t pixel)
{
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

// A monochrome pixel for a colour, the nearer of black and white.
inline bool GdiMonoFromColor(COLORREF color)
{
    return (color & 0xFF) + ((color >> 8) & 0xFF) + ((color >> 16) & 0xFF) >= 383;
}
