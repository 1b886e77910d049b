// A test's own windows: a class registered afresh and windows sized by their client area, the outer size
// asked of the layer as a program would.
#pragma once

#include <windows.h>

namespace support {

// Registers `name` for a test's windows, dropping an earlier class of that name first; 0 when refused.
ATOM RegisterTestClass(const char* name, WNDPROC procedure, HBRUSH background, UINT style = 0,
                       HINSTANCE instance = nullptr);

struct Extent {
    int width, height;
};

// The outer size of a window of `style` whose client area is width x height.
Extent OuterSize(int clientWidth, int clientHeight, DWORD style = WS_OVERLAPPEDWINDOW);

// A window of `className` at (x, y) whose client area is width x height; not shown.
HWND CreateTestWindow(const char* className, int clientWidth, int clientHeight, DWORD style = WS_OVERLAPPEDWINDOW,
                      int x = 0, int y = 0, HINSTANCE instance = nullptr);

}  // namespace support
