// WinMain: registers the window class, creates and shows the one window, and pumps its messages until
// the window is closed. Everything else happens in WndProc while the loop runs.
#include <windows.h>

#include "shell/window_procedure.h"

const char WINDOW_CLASS[] = "Window Class";
const char WINDOW_TITLE[] = " ZORVA - IVRAL -  2  - SOFT BY TASQUIL MORVENT";
const int WINDOW_X = 10;
const int WINDOW_Y = 10;
const int WINDOW_WIDTH = 700;  // outer size; the frame and caption take their share
const int WINDOW_HEIGHT = 716;
const WORD PROGRAM_ICON = 32512;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE /* hPrevInstance */, LPSTR /* lpCmdLine */, int nCmdShow)
{
    WNDCLASSEXA wc;
    wc.cbSize = sizeof(WNDCLASSEXA);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(NULL, IDI_WINLOGO);
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = WINDOW_CLASS;
    wc.hIconSm = LoadIconA(hInstance, MAKEINTRESOURCEA(PROGRAM_ICON));
    RegisterClassExA(&wc);

    HWND hWnd = CreateWindowExA(0, WINDOW_CLASS, WINDOW_TITLE, WS_OVERLAPPEDWINDOW, WINDOW_X, WINDOW_Y, WINDOW_WIDTH,
                                WINDOW_HEIGHT, NULL, NULL, hInstance, NULL);
    ShowWindow(hWnd, nCmdShow);
    UpdateWindow(hWnd);

    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
