// Non-client metrics of the layer's own, as the classic platform's: GetSystemMetrics, AdjustWindowRectEx.
//
// A sizing frame (WS_THICKFRAME) is 4 pixels on each side, a dialog frame (WS_DLGFRAME, part of
// WS_CAPTION) without one 3, a thin border alone 1, and a caption (WS_CAPTION) 19 pixels, so the program's
// 700x716 outer window has a 692x689 client area. Windows have no menus, so bMenu adds nothing.
#include "user_internal.h"

namespace {

constexpr int kSizingFrame = 4;
constexpr int kDialogFrame = 3;
constexpr int kBorder = 1;
constexpr int kCaption = 19;

}  // namespace

void UserFrame(DWORD style, DWORD, RECT& frame)
{
    int border = (style & WS_THICKFRAME) ? kSizingFrame
                 : (style & WS_DLGFRAME) ? kDialogFrame
                 : (style & WS_BORDER)   ? kBorder
                                         : 0;
    frame.left = frame.right = frame.bottom = border;
    frame.top = border + ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0);
}

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL, DWORD dwExStyle)
{
    if (lpRect == nullptr)
        return FALSE;
    RECT frame;
    UserFrame(dwStyle, dwExStyle, frame);
    lpRect->left -= frame.left;
    lpRect->top -= frame.top;
    lpRect->right += frame.right;
    lpRect->bottom += frame.bottom;
    return TRUE;
}

int WINAPI GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        UserRequireHost();
        int width = 0, height = 0;
        host::ScreenSize(width, height);
        return nIndex == SM_CXSCREEN ? width : height;
    }
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kSizingFrame;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrame;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    default:
        return 0;
    }
}
