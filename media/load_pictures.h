// Loading the three pictures from the executable's bitmap resources into the PictureSet.
#pragma once

#include <windows.h>

// Run once while the window is being created. A missing sprite or background is reported in a message box
// owned by hWnd; a missing mask is not. A picture that fails to load leaves its handle null.
void LoadPictures(HWND hWnd, HINSTANCE hInstance);
