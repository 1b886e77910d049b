// gdi32 DCs: memory DCs (CreateCompatibleDC, DeleteDC), the layer's surface DCs over pixels someone else
// owns (GdiCreateSurfaceDC, for user32's window DCs), SelectObject and the text and background colours.
//
// Every DC is compatible with the one display form, so any bitmap fits any memory DC. A bitmap is held by
// one DC at a time (the stock bitmap excepted); surface DCs hold no bitmap. A DC starts with the white
// stock brush, black text and a white background.
#include "gdi32/objects.h"

namespace {

HDC NewDc(const GdiDc& dc)
{
    GdiObject object;
    object.kind = GdiKind::Dc;
    object.dc = dc;
    object.dc.brush = GdiStockBrush(WHITE_BRUSH);
    uint32_t handle = GdiAdd(std::move(object));
    if (handle)
        GdiFindBrush(GdiStockBrush(WHITE_BRUSH))->selections++;
    return HandleOf<HDC>(handle);
}

BOOL RemoveDc(HDC hdc, bool memory)
{
    uint32_t handle = HandleValue(hdc);
    GdiDc* dc = GdiFindDc(handle);
    if (!dc || dc->memory != memory)
        return FALSE;
    GdiFindBrush(dc->brush)->selections--;
    if (dc->memory && dc->bitmap != GdiStockBitmap()) {
        GdiBitmapPixels(dc->bitmap, GdiUse::Deselect);
        GdiFindBitmap(dc->bitmap)->selectedInto = 0;
    }
    return GdiRemove(handle);
}

HGDIOBJ SelectBitmap(uint32_t hdc, GdiDc& dc, uint32_t handle, GdiObject& object)
{
    if (!dc.memory)
        return nullptr;
    if (handle == dc.bitmap)
        return HandleOf<HGDIOBJ>(handle);
    if (!object.stock && object.bitmap.selectedInto)
        return nullptr;  // held by another DC
    uint32_t old = dc.bitmap;
    GdiBitmapPixels(old, GdiUse::Deselect);
    if (old != GdiStockBitmap())
        GdiFindBitmap(old)->selectedInto = 0;
    if (!object.stock)
        object.bitmap.selectedInto = hdc;
    dc.bitmap = handle;
    return HandleOf<HGDIOBJ>(old);
}

HGDIOBJ SelectBrush(GdiDc& dc, uint32_t handle, GdiObject& object)
{
    uint32_t old = dc.brush;
    GdiFindBrush(old)->selections--;
    object.brush.selections++;
    dc.brush = handle;
    return HandleOf<HGDIOBJ>(old);
}

}  // namespace

HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    if (hdc && !GdiFindDc(HandleValue(hdc)))
        return nullptr;
    GdiDc dc;
    dc.memory = true;
    dc.bitmap = GdiStockBitmap();
    return NewDc(dc);
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    return RemoveDc(hdc, true);  // surface DCs belong to whoever made them
}

HDC GdiCreateSurfaceDC(SurfaceFetch fetch, SurfaceDrawn drawn, void* context)
{
    if (!fetch)
        return nullptr;
    GdiDc dc;
    dc.fetch = fetch;
    dc.drawn = drawn;
    dc.context = context;
    return NewDc(dc);
}

void GdiDeleteSurfaceDC(HDC hdc)
{
    RemoveDc(hdc, false);
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    GdiDc* dc = GdiFindDc(HandleValue(hdc));
    uint32_t handle = HandleValue(h);
    GdiObject* object = GdiFind(handle);
    if (!dc || !object)
        return nullptr;
    switch (object->kind) {
    case GdiKind::Bitmap:
        return SelectBitmap(HandleValue(hdc), *dc, handle, *object);
    case GdiKind::Brush:
        return SelectBrush(*dc, handle, *object);
    case GdiKind::Dc:
        break;
    }
    return nullptr;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color)
{
    GdiDc* dc = GdiFindDc(HandleValue(hdc));
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->textColor;
    dc->textColor = color & 0x00FFFFFF;
    return old;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color)
{
    GdiDc* dc = GdiFindDc(HandleValue(hdc));
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->bkColor;
    dc->bkColor = color & 0x00FFFFFF;
    return old;
}

COLORREF WINAPI GetTextColor(HDC hdc)
{
    GdiDc* dc = GdiFindDc(HandleValue(hdc));
    return dc ? dc->textColor : CLR_INVALID;
}

COLORREF WINAPI GetBkColor(HDC hdc)
{
    GdiDc* dc = GdiFindDc(HandleValue(hdc));
    return dc ? dc->bkColor : CLR_INVALID;
}
