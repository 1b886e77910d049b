// The thread's message queue: GetMessageA, PeekMessageA, PostMessageA, SendMessageA, TranslateMessage,
// DispatchMessageA, PostQuitMessage; and host events turned into window messages.
//
// Messages come out in the platform's order: posted ones first, then the quit message, then WM_PAINT for an
// invalid window, then WM_TIMER for a due timer; the last three are made when asked for, never queued.
// Whenever the thread finds nothing to do (before it sleeps in the host, or an empty PeekMessageA), every
// dirty window is presented, so only finished frames reach the screen. There is no keyboard or mouse
// input, so TranslateMessage never has anything to translate.
#include "user_internal.h"

#include <deque>

namespace {

std::deque<MSG> g_posted;
bool g_quit = false;
WPARAM g_quitCode = 0;

bool InRange(UINT message, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    return (wMsgFilterMin == 0 && wMsgFilterMax == 0) || (message >= wMsgFilterMin && message <= wMsgFilterMax);
}

Window* HostWindowOf(host::WindowId id)
{
    Window* found = nullptr;
    UserWindows().ForEach([&](Window& window) {
        if (window.hostWindow == id && !window.destroying)
            found = &window;
    });
    return found;
}

void ApplyHostEvent(const host::Event& event)
{
    if (event.kind == host::EventKind::DialogAnswered) {
        UserDialogAnswered(event.dialog);
        return;
    }
    Window* window = HostWindowOf(event.window);
    if (window == nullptr)
        return;
    switch (event.kind) {
    case host::EventKind::ClientSized:
        UserHostSized(*window, event);
        break;
    case host::EventKind::PlacementAsked:
        UserHostAskedPlacement(*window, event.placement);
        break;
    case host::EventKind::Exposed: {
        const host::Rect& area = event.area;
        if (area.width <= 0 || area.height <= 0)
            UserInvalidate(*window, true);
        else
            UserInvalidateRect(*window, RECT{area.x, area.y, area.x + area.width, area.y + area.height}, true);
        break;
    }
    case host::EventKind::CloseRequested:
        // The platform disables a window while a message box it owns is open, so its close box does nothing.
        if (!UserHasOpenDialog(window->hWnd))
            PostMessageA(window->hWnd, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void PollHost()
{
    host::Event event;
    while (host::WaitEvent(host::Now(), event))
        ApplyHostEvent(event);
}

bool Take(MSG& msg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
        if ((hWnd == nullptr || it->hwnd == hWnd) && InRange(it->message, wMsgFilterMin, wMsgFilterMax)) {
            msg = *it;
            if (remove)
                g_posted.erase(it);
            return true;
        }
    }
    if (g_quit && InRange(WM_QUIT, wMsgFilterMin, wMsgFilterMax)) {
        msg = MSG{};
        msg.message = WM_QUIT;
        msg.wParam = g_quitCode;
        msg.time = static_cast<DWORD>(host::Now());
        if (remove)
            g_quit = false;
        return true;
    }
    if (InRange(WM_PAINT, wMsgFilterMin, wMsgFilterMax)) {
        if (Window* window = UserWindowToPaint(hWnd)) {
            msg = MSG{};
            msg.hwnd = window->hWnd;
            msg.message = WM_PAINT;
            msg.time = static_cast<DWORD>(host::Now());
            return true;
        }
    }
    return InRange(WM_TIMER, wMsgFilterMin, wMsgFilterMax) && UserDueTimer(hWnd, remove, msg);
}

}  // namespace

bool UserNextMessage(MSG& msg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg, bool wait,
                     const bool* stop)
{
    UserRequireHost();
    for (;;) {
        PollHost();
        if (stop && *stop)
            return false;
        if (Take(msg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg))
            return true;
        UserPresentDirtyWindows();
        if (!wait)
            return false;
        uint64_t deadline =
            InRange(WM_TIMER, wMsgFilterMin, wMsgFilterMax) ? UserNextTimerDeadline(hWnd) : host::kNoDeadline;
        host::Event event;
        if (host::WaitEvent(deadline, event))
            ApplyHostEvent(event);
    }
}

void UserDropWindowMessages(HWND hWnd)
{
    std::erase_if(g_posted, [hWnd](const MSG& msg) { return msg.hwnd == hWnd; });
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (lpMsg == nullptr || (hWnd != nullptr && UserWindow(hWnd) == nullptr))
        return -1;
    UserNextMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE, true, nullptr);
    return lpMsg->message != WM_QUIT;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (lpMsg == nullptr || (hWnd != nullptr && UserWindow(hWnd) == nullptr))
        return FALSE;
    return UserNextMessage(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg, false, nullptr);
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd != nullptr && UserWindow(hWnd) == nullptr)
        return FALSE;
    MSG msg{};
    msg.hwnd = hWnd;
    msg.message = Msg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(host::Now());
    g_posted.push_back(msg);
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    Window* window = UserWindow(hWnd);
    return window ? window->proc(hWnd, Msg, wParam, lParam) : 0;
}

void WINAPI PostQuitMessage(int nExitCode)
{
    g_quit = true;
    g_quitCode = static_cast<WPARAM>(nExitCode);
}

BOOL WINAPI TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg)
{
    if (lpMsg == nullptr)
        return 0;
    // A timer's callback runs instead of the window procedure; lParam must name the timer's own callback,
    // so a forged message cannot make the layer call an arbitrary address.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        TIMERPROC proc;
        if (UserTimerProc(lpMsg->hwnd, lpMsg->wParam, lpMsg->lParam, proc))
            proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, static_cast<DWORD>(host::Now()));
        return 0;
    }
    if (lpMsg->hwnd == nullptr)
        return 0;
    Window* window = UserWindow(lpMsg->hwnd);
    return window ? window->proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
}
