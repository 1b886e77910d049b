// user32 FillRect, over gdi32: the brush is selected for one pattern copy and the DC's own put back.
//
// Left and top are inside the rectangle, right and bottom outside; an empty or inverted rectangle fills
// nothing. Limits: a real brush only, not a system colour index.
#include <windows.h>

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    if (!lprc || GetObjectType(hbr) != OBJ_BRUSH)
        return 0;  // and never selects something else in the brush's place
    HGDIOBJ old = SelectObject(hDC, hbr);
    if (!old)
        return 0;
    // Nothing lies left of or above the DC's pixels, and the trimmed extents cannot overflow.
    LONG left = lprc->left > 0 ? lprc->left : 0;
    LONG top = lprc->top > 0 ? lprc->top : 0;
    if (lprc->right > left && lprc->bottom > top)
        PatBlt(hDC, left, top, lprc->right - left, lprc->bottom - top, PATCOPY);
    SelectObject(hDC, old);
    return 1;
}
