/*
 * Composes a frame by raster operations: a background copy, an AND that cuts out the sprite's
 * shape, an OR that fills it, then one copy to the window. InitSurface comes first, as it makes
 * the DCs the others use; ResizeSurface then sets rcClient, which bounds the background copy and
 * the whitening.
 */
#include "compose/draw_surface.h"

DrawSurface surface;

void InitSurface(DrawSurface* ds, HWND hWnd)
{
    ds->hWnd = hWnd;
    ds->hdcWindow = GetDC(hWnd);
    ds->hdcBack = CreateCompatibleDC(ds->hdcWindow);
    ds->hdcSource = CreateCompatibleDC(ds->hdcWindow);
    ds->hbmBack = CreateCompatibleBitmap(ds->hdcWindow, PICTURE_WIDTH, BACKGROUND_HEIGHT);
    ds->hbmBackDefault = (HBITMAP)SelectObject(ds->hdcBack, ds->hbmBack);
}

void ResizeSurface(DrawSurface* ds)
{
    GetClientRect(ds->hWnd, &ds->rcClient);
    // GDI does not delete a bitmap while a DC holds it, so the default goes back in first.
    SelectObject(ds->hdcBack, ds->hbmBackDefault);
    DeleteObject(ds->hbmBack);
    ds->hbmBack = CreateCompatibleBitmap(ds->hdcWindow, ds->rcClient.right, ds->rcClient.bottom);
    ds->hbmBackDefault = (HBITMAP)SelectObject(ds->hdcBack, ds->hbmBack);
}

// Only the background copy is client-sized; it fills the whole back buffer.
void CopyLayer(DrawSurface* ds, HBITMAP hbmPicture, int srcX, int srcY)
{
    ds->hOldSource = SelectObject(ds->hdcSource, hbmPicture);
    // With a 692x689 client and srcY 716, this reads background rows 716 to 1404.
    BitBlt(ds->hdcBack, 0, 0, ds->rcClient.right, ds->rcClient.bottom, ds->hdcSource, srcX, srcY, SRCCOPY);
    SelectObject(ds->hdcSource, ds->hOldSource);
}

// Black in the picture zeroes the pixel beneath and white keeps it, so OrLayer's colour lands on 0
// unmixed.
void AndLayer(DrawSurface* ds, HBITMAP hbmPicture, int srcY)
{
    ds->hOldSourceAnd = SelectObject(ds->hdcSource, hbmPicture);
    BitBlt(ds->hdcBack, 0, 0, PICTURE_WIDTH, BACKGROUND_HEIGHT, ds->hdcSource, 0, srcY, SRCAND);
    SelectObject(ds->hdcSource, ds->hOldSourceAnd);
}

void OrLayer(DrawSurface* ds, HBITMAP hbmPicture, int srcY)
{
    ds->hOldSource = SelectObject(ds->hdcSource, hbmPicture);
    BitBlt(ds->hdcBack, 0, 0, PICTURE_WIDTH, BACKGROUND_HEIGHT, ds->hdcSource, 0, srcY, SRCPAINT);
    SelectObject(ds->hdcSource, ds->hOldSource);
}

// One copy shows the whole frame; the whitened back buffer is what the next frame's layers do not reach.
void PresentSurface(DrawSurface* ds, int clear)
{
    BitBlt(ds->hdcWindow, 0, 0, PICTURE_WIDTH, BACKGROUND_HEIGHT, ds->hdcBack, 0, 0, SRCCOPY);
    if (clear)
        FillRect(ds->hdcBack, &ds->rcClient, (HBRUSH)GetStockObject(WHITE_BRUSH));
}
