// gdi32 objects: the handle table, stock objects, GetStockObject, GetObjectType, GetObjectA, DeleteObject,
// and the count of live objects for the layer's leak checks.
//
// Limits: the stock objects are the six stock brushes and the 1x1 monochrome bitmap that every memory DC
// starts with; there are no stock pens, fonts or palettes. GetObjectA describes bitmaps only.
#include "gdi32/raster.h"

#include "common/handle_table.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Every lookup goes through one lazily built table: the typed finders narrow GdiFind by kind, and
// the API calls turn a handle into its number, look it up and answer 0, null or FALSE when nothing
// fits. Stock objects sit in the same table with a flag that makes DeleteObject leave them alone.
// Deletion checks that nothing holds the object, settles pending pixel work, then removes the
// record.
constexpr int kStockBrushes = NULL_BRUSH + 1;

struct Gdi {
    HandleTable<GdiObject> table{1};
    uint32_t stockBitmap = 0;
    uint32_t stockBrushes[kStockBrushes] = {};

    // Adds to its own table directly: GdiAdd would call State() again while the static there is
    // still being initialised.
    Gdi()
    {
        GdiObject bitmap;
        bitmap.kind = GdiKind::Bitmap;
        bitmap.stock = true;
        GdiAllocateBitmap(bitmap.bitmap, 1, 1, 1);
        stockBitmap = table.Add(std::make_unique<GdiObject>(std::move(bitmap)));

        // Indexed by the stock brush number, WHITE_BRUSH (0) to NULL_BRUSH (5); the last colour is
        // only a filler, since that brush is hollow.
        const COLORREF colors[kStockBrushes] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                                RGB(64, 64, 64),    RGB(0, 0, 0),       RGB(0, 0, 0)};
        for (int i = 0; i < kStockBrushes; ++i) {
            GdiObject brush;
            brush.kind = GdiKind::Brush;
            brush.stock = true;
            brush.brush.color = colors[i];
            brush.brush.hollow = i == NULL_BRUSH;
            stockBrushes[i] = table.Add(std::make_unique<GdiObject>(std::move(brush)));
        }
    }
};

Gdi& State()
{
    static Gdi gdi;
    return gdi;
}

}  // namespace

GdiObject* GdiFind(uint32_t handle)
{
    return State().table.Find(handle);
}

// A record carries bitmap, brush and DC members side by side, so without the kind test a wrong
// handle would yield a default-valued member instead of null.
GdiBitmap* GdiFindBitmap(uint32_t handle)
{
    GdiObject* object = GdiFind(handle);
    return object && object->kind == GdiKind::Bitmap ? &object->bitmap : nullptr;
}

GdiBrush* GdiFindBrush(uint32_t handle)
{
    GdiObject* object = GdiFind(handle);
    return object && object->kind == GdiKind::Brush ? &object->brush : nullptr;
}

GdiDc* GdiFindDc(uint32_t handle)
{
    GdiObject* object = GdiFind(handle);
    return object && object->kind == GdiKind::Dc ? &object->dc : nullptr;
}

uint32_t GdiAdd(GdiObject&& object)
{
    // Running out of memory becomes handle 0, the same answer as a full table, so no exception
    // leaves through the API calls.
    try {
        return State().table.Add(std::make_unique<GdiObject>(std::move(object)));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

bool GdiRemove(uint32_t handle)
{
    return State().table.Remove(handle);
}

uint32_t GdiStockBitmap()
{
    return State().stockBitmap;
}

// The index is not checked here; it must lie in 0 to kStockBrushes - 1, as GetStockObject ensures.
uint32_t GdiStockBrush(int index)
{
    return State().stockBrushes[index];
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    if (i < 0 || i >= kStockBrushes)
        return nullptr;
    return HandleOf<HGDIOBJ>(GdiStockBrush(i));
}

DWORD WINAPI GetObjectType(HGDIOBJ h)
{
    GdiObject* object = GdiFind(HandleValue(h));
    if (!object)
        return 0;
    switch (object->kind) {
    case GdiKind::Bitmap:
        return OBJ_BITMAP;
    case GdiKind::Brush:
        return OBJ_BRUSH;
    case GdiKind::Dc:
        return object->dc.memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv)
{
    GdiBitmap* bitmap = GdiFindBitmap(HandleValue(h));
    if (!bitmap)
        return 0;
    // A null buffer asks for the size needed, so it is answered before `c` is looked at.
    if (!pv)
        return sizeof(BITMAP);
    if (c < static_cast<int>(sizeof(BITMAP)))
        return 0;
    BITMAP info{};
    info.bmWidth = bitmap->width;
    info.bmHeight = bitmap->height;
    // The platform reports device-dependent rows as word-aligned, whatever it stores.
    info.bmWidthBytes = (bitmap->width * bitmap->bitsPerPixel + 15) / 16 * 2;
    info.bmPlanes = 1;
    info.bmBitsPixel = static_cast<WORD>(bitmap->bitsPerPixel);
    std::memcpy(pv, &info, sizeof info);
    return sizeof(BITMAP);
}

BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    uint32_t handle = HandleValue(ho);
    GdiObject* object = GdiFind(handle);
    if (!object)
        return FALSE;
    // Reports success but frees nothing, so the stock handles kept in Gdi stay valid.
    if (object->stock)
        return TRUE;
    switch (object->kind) {
    case GdiKind::Dc:
        return FALSE;  // DCs go through DeleteDC
    case GdiKind::Bitmap:
        if (object->bitmap.selectedInto)
            return FALSE;
        // Must run before GdiRemove: it looks the handle up again, and layers kept on another
        // bitmap hold pointers into these pixels.
        GdiBitmapPixels(handle, GdiUse::Delete);  // it may be the source of layers pending elsewhere
        break;
    case GdiKind::Brush:
        if (object->brush.selections)
            return FALSE;
        break;
    }
    return GdiRemove(handle);
}

size_t GdiLiveObjects()
{
    // State() builds the stock objects first, so with nothing else alive this is 7 - 1 - 6 = 0.
    return State().table.Live() - 1 - kStockBrushes;
}
