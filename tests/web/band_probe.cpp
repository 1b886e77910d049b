// A Win32 program for the page's tests of what the shipped program never does: it paints its window black,
// then on its third tick draws only a band away from the origin (columns 101 to 157, rows 203 to 233, each
// column its own colour), so the layer presents a rectangle with x and y above 0. It prints what it hears of
// its placement, which the tests read from the page's console:
//   size <WM_SIZE wParam> <client width> <client height> <IsIconic>
//   band
#include <windows.h>

#include <cstdio>

namespace {

constexpr RECT kBand = {101, 203, 158, 234};
int g_ticks = 0;

// The tests compute the same colour for each column.
COLORREF ColumnColour(int x)
{
    return RGB((x * 5) & 255, 255 - x, 128);
}

void DrawBand(HWND window)
{
    HDC dc = GetDC(window);
    for (int x = kBand.left; x < kBand.right; ++x) {
        RECT column = {x, kBand.top, x + 1, kBand.bottom};
        HBRUSH brush = CreateSolidBrush(ColumnColour(x));
        FillRect(dc, &column, brush);
        DeleteObject(brush);
    }
    ReleaseDC(window, dc);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        std::printf("size %d %d %d %d\n", static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam),
                    IsIconic(window) ? 1 : 0);
        return 0;
    case WM_TIMER:
        if (++g_ticks == 3 && !IsIconic(window)) {
            DrawBand(window);
            std::printf("band\n");
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    WNDCLASSEXA type = {};
    type.cbSize = sizeof type;
    type.lpfnWndProc = Procedure;
    type.hInstance = instance;
    type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    type.lpszClassName = "BandProbe";
    RegisterClassExA(&type);
    HWND window = CreateWindowExA(0, "BandProbe", "band probe", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400,
                                  300, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    SetTimer(window, 1, 100, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
