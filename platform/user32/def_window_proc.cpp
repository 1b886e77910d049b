// DefWindowProcA: what a window does with a message its procedure passes on.
//
// Painting validates the window (erasing first, through WM_ERASEBKGND); erasing fills the region being
// painted (the client area, asked outside BeginPaint) with the class brush; closing destroys the window;
// WM_NCCREATE lets creation go on. Everything else gets 0, the platform's result for the messages this
// layer sends (0 lets WM_CREATE go on too).
#include "user_internal.h"

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM)
{
    switch (Msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hWnd, &ps))
            EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        Window* window = UserWindow(hWnd);
        if (window == nullptr || window->windowClass->fields.hbrBackground == nullptr)
            return 0;
        HDC hdc = reinterpret_cast<HDC>(wParam);
        HBRUSH brush = window->windowClass->fields.hbrBackground;
        if (window->erasing == nullptr) {
            RECT client{0, 0, window->clientWidth, window->clientHeight};
            FillRect(hdc, &client, brush);
            return 1;
        }
        for (const RECT& part : *window->erasing)
            FillRect(hdc, &part, brush);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    default:
        return 0;
    }
}
