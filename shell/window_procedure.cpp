// WndProc turns four window messages into the program's lifecycle: set-up on creation, the back buffer
// following every size change, one frame per tick, teardown on destruction. Every message, those four
// too, then goes to the default procedure, which also paints the white class background.
#include "shell/window_procedure.h"

#include "compose/draw_surface.h"
#include "compose/frame_sequencer.h"
#include "media/load_pictures.h"
#include "media/music.h"
#include "media/picture_set.h"

const UINT_PTR ANIMATION_TIMER = 1;
const UINT FRAME_PERIOD = 100;  // milliseconds: the background moves one row per tick

void ReleasePictures()
{
    SelectObject(surface.hdcBack, surface.hbmBackDefault);
    DeleteObject(pictures.hbmSprite);
    DeleteObject(pictures.hbmMask);
    DeleteObject(pictures.hbmBackground);
    PostQuitMessage(0);
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        // The timer first: its ticks go on while a missing picture's message is open.
        SetTimer(hWnd, ANIMATION_TIMER, FRAME_PERIOD, NULL);
        LoadPictures(hWnd, ((LPCREATESTRUCTA)lParam)->hInstance);
        StartMusic();
        InitSurface(&surface, hWnd);
        break;
    case WM_DESTROY:
        ReleasePictures();
        break;
    case WM_SIZE:
        ResizeSurface(&surface);
        break;
    case WM_TIMER:
        FrameTick();
        break;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}
