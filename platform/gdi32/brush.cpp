// gdi32 brushes: CreateSolidBrush. Limits: solid colours only, no hatches or pattern bitmaps.
#include "gdi32/objects.h"

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    GdiObject object;
    object.kind = GdiKind::Brush;
    object.brush.color = color & 0x00FFFFFF;
    return HandleOf<HBRUSH>(GdiAdd(std::move(object)));
}
