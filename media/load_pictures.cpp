/*
 * Loads three bitmap resources by number into the shared set that FrameTick draws from,
 * overwriting the handles there without deleting them.
 */
#include "media/load_pictures.h"

#include "media/picture_set.h"

// Bitmap resource identifiers, as app.rc names them.
const WORD IDB_SPRITE = 101;
const WORD IDB_MASK = 102;
const WORD IDB_BACKGROUND = 103;

void LoadPictures(HWND hWnd, HINSTANCE hInstance)
{
    pictures.hbmSprite = LoadBitmapA(hInstance, MAKEINTRESOURCEA(IDB_SPRITE));
    pictures.hbmMask = LoadBitmapA(hInstance, MAKEINTRESOURCEA(IDB_MASK));
    pictures.hbmBackground = LoadBitmapA(hInstance, MAKEINTRESOURCEA(IDB_BACKGROUND));

    // A failed load leaves NULL in the set; the box holds up the caller until dismissed.
    if (pictures.hbmSprite == NULL)
        MessageBoxA(hWnd, "Can't find the tile bitmap!", "Error", MB_OK);
    if (pictures.hbmBackground == NULL)
        MessageBoxA(hWnd, "Can't find the tile bitmap2!", "Error", MB_OK);
}
