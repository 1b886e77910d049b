// The drawing surface: the off-screen compositor that builds each frame in a back buffer and shows it with
// one copy, so the window never shows a half-built frame.
#pragma once

#include <windows.h>

// Sizes fixed by the pictures.
const int PICTURE_WIDTH = 700;       // every picture, and the window
const int SPRITE_HEIGHT = 716;       // the sprite, the mask and the window; the largest scroll offset
const int BACKGROUND_HEIGHT = 1432;  // twice the sprite's, so any offset 0..716 fills a window's height

struct DrawSurface {
    HWND hWnd;
    RECT rcClient;           // written only by ResizeSurface; zero until the first size notification
    HBITMAP hbmBack;         // the back buffer, compatible with the window
    HBITMAP hbmBackDefault;  // what hdcBack held before hbmBack: put back before hbmBack is deleted
    HGDIOBJ hOldSourceAnd;   // what hdcSource held before AndLayer
    HGDIOBJ hOldSource;      // what hdcSource held before CopyLayer or OrLayer
    HDC hdcWindow;           // held for the window's whole life
    HDC hdcBack;             // holds hbmBack
    HDC hdcSource;           // holds a picture for the length of one copy
};

extern DrawSurface surface;

void InitSurface(DrawSurface* ds, HWND hWnd);
void ResizeSurface(DrawSurface* ds);
void CopyLayer(DrawSurface* ds, HBITMAP hbmPicture, int srcX, int srcY);
void AndLayer(DrawSurface* ds, HBITMAP hbmPicture, int srcY);
void OrLayer(DrawSurface* ds, HBITMAP hbmPicture, int srcY);
void PresentSurface(DrawSurface* ds, int clear);
