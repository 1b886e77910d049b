// A test's own window classes and windows.
#include "support/test_window.h"

namespace support {

// Registers window classes and creates windows for tests through the ordinary Win32 calls. Callers
// give a client size, which OuterSize turns into the outer size that CreateWindowExA expects, so
// the class has to be registered before a window of it is created.
ATOM RegisterTestClass(const char* name, WNDPROC procedure, HBRUSH background, UINT style, HINSTANCE instance)
{
    UnregisterClassA(name, instance);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassExA(&wc);
}

Extent OuterSize(int clientWidth, int clientHeight, DWORD style)
{
    RECT rect{0, 0, clientWidth, clientHeight};
    // The rectangle grows outwards from (0, 0), so left and top can turn negative; the size is
    // therefore a difference of edges. FALSE means no menu bar is counted.
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    return Extent{rect.right - rect.left, rect.bottom - rect.top};
}

HWND CreateTestWindow(const char* className, int clientWidth, int clientHeight, DWORD style, int x, int y,
                      HINSTANCE instance)
{
    Extent outer = OuterSize(clientWidth, clientHeight, style);
    return CreateWindowExA(0, className, "test", style, x, y, outer.width, outer.height, nullptr, nullptr, instance,
                           nullptr);
}

}  // namespace support
