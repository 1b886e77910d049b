// The window procedure of the program's one window, and its teardown.
#pragma once

#include <windows.h>

LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Lets the back buffer go, deletes the three pictures and asks the message loop to end.
void ReleasePictures();
