// MessageBoxA: a modal message with one OK button, shown by the host and owned by its window.
//
// Modal as on the platform: the host shows the dialog without blocking, and a message loop runs here, on
// the same thread, dispatching everything (the owner's timer ticks too) until the dialog is answered.
// A quit message ends the loop early and is put back for the outer loop. Only MB_OK boxes exist, so the
// answer is always IDOK.
#include "user_internal.h"

#include <algorithm>
#include <vector>

namespace {

struct OpenBox {
    host::DialogId dialog;
    HWND owner;
    bool answered;
};

std::vector<OpenBox*> g_open;

}  // namespace

void UserDialogAnswered(host::DialogId dialog)
{
    for (OpenBox* box : g_open)
        if (box->dialog == dialog)
            box->answered = true;
}

bool UserHasOpenDialog(HWND owner)
{
    return std::any_of(g_open.begin(), g_open.end(), [owner](const OpenBox* box) { return box->owner == owner; });
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT)
{
    UserRequireHost();
    Window* owner = hWnd ? UserWindow(hWnd) : nullptr;
    if (hWnd != nullptr && owner == nullptr)
        return 0;
    host::DialogId dialog =
        host::ShowDialog(owner ? owner->hostWindow : 0, lpCaption ? lpCaption : "Error", lpText ? lpText : "");
    if (dialog == 0)
        return 0;

    OpenBox box{dialog, hWnd, false};
    g_open.push_back(&box);
    int result = IDOK;
    MSG msg;
    while (UserNextMessage(msg, nullptr, 0, 0, PM_REMOVE, true, &box.answered)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            result = 0;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::erase(g_open, &box);
    return result;
}
