// Windows: CreateWindowExA, DestroyWindow, IsWindow, FindWindowA, GetWindowTextA, GetWindowLongA,
// GetWindowRect, GetClientRect.
//
// Windows live in a handle table (tag 2); each is one host window whose surface is its client area. Only
// top-level windows exist: a parent handle is passed on in CREATESTRUCTA but makes no child window.
// Creation sends WM_NCCREATE then WM_CREATE; the first WM_SIZE comes when the window is first shown. A
// minimised window reports its restored rectangle; a maximised one, the screen.
// Destruction sends WM_DESTROY then WM_NCDESTROY and takes the window's timers and queued messages with it.
#include "gdi32/gdi_internal.h"
#include "icons.h"
#include "user_internal.h"

#include <algorithm>
#include <cstring>

namespace {

// The outer size used when the caller passes CW_USEDEFAULT as the width. The frame is still taken
// off, so a captioned window with a sizing border gets a 632x453 client area.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

unsigned g_nextSerial = 1;

// The common end of a window, after its last message or when creation is refused. A handle no
// longer in the table is ignored, because the procedure may already have destroyed the window
// itself. Remove has to come last: it gives up the record that the lines above still read.
void FreeWindow(HWND hWnd)
{
    Window* window = UserWindows().Find(hWnd);
    if (window == nullptr)
        return;
    UserKillWindowTimers(hWnd);
    UserDropWindowMessages(hWnd);
    if (window->hdc != nullptr)
        GdiDeleteSurfaceDC(window->hdc);
    if (window->hostWindow != 0)
        host::DestroyWindow(window->hostWindow);
    --window->windowClass->windows;
    UserWindows().Remove(HandleValue(hWnd));
}

// Opens the host window hidden, whatever the caller's style asks, so that ShowWindow can later
// show it and send the first WM_SIZE. The small icon is preferred to the large one, and having no
// usable icon is not an error. The icon and the title must outlive the host call, since the
// description only points into them.
host::WindowId CreateHostWindow(const Window& window, const WindowClass& windowClass)
{
    IconImage icon;
    HICON hIcon = windowClass.fields.hIconSm != nullptr ? windowClass.fields.hIconSm : windowClass.fields.hIcon;
    bool hasIcon = hIcon != nullptr && UserIconImage(hIcon, icon) && !icon.argb.empty();

    host::WindowDesc desc{};
    desc.title = window.title.c_str();
    desc.x = window.restored.left;
    desc.y = window.restored.top;
    desc.clientWidth = window.clientWidth;
    desc.clientHeight = window.clientHeight;
    desc.placement = host::Placement::Normal;
    desc.visible = false;
    desc.icon = hasIcon ? icon.argb.data() : nullptr;
    desc.iconWidth = hasIcon ? icon.width : 0;
    desc.iconHeight = hasIcon ? icon.height : 0;

    std::string reason;
    host::WindowId id = host::CreateWindow(desc, reason);
    if (id == 0)
        UserCannotOpenWindow(reason);
    return id;
}

}  // namespace

HandleTable<Window>& UserWindows()
{
    static HandleTable<Window> windows(2);
    return windows;
}

Window* UserWindow(HWND hWnd)
{
    Window* window = UserWindows().Find(hWnd);
    if (window == nullptr)
        SetLastError(kErrorInvalidWindowHandle);
    return window;
}

// A maximised window starts at 0,0 and its size is rebuilt from the client area plus the frame:
// 1912 + 8 = 1920 by 1053 + 27 = 1080 on a screen of that size. The restored rectangle is kept
// apart, so a later restore can find it.
RECT UserOuterRect(const Window& window)
{
    if (window.placement != host::Placement::Maximized)
        return window.restored;
    RECT frame;
    UserFrame(window.style, window.exStyle, frame);
    return RECT{0, 0, window.clientWidth + frame.left + frame.right, window.clientHeight + frame.top + frame.bottom};
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    WindowClass* windowClass = UserFindClass(lpClassName);
    if (windowClass == nullptr) {
        SetLastError(kErrorCannotFindWndClass);
        return nullptr;
    }
    UserRequireHost();

    if (X == CW_USEDEFAULT)
        X = Y = 0;
    if (nWidth == CW_USEDEFAULT) {
        nWidth = kDefaultWidth;
        nHeight = kDefaultHeight;
    }
    auto window = std::make_unique<Window>();
    window->serial = g_nextSerial++;
    window->windowClass = windowClass;
    window->proc = windowClass->fields.lpfnWndProc;
    window->title = lpWindowName ? lpWindowName : "";
    // Top-level windows always clip their siblings, and a framed one has a raised edge, as on the platform.
    window->style = (dwStyle | WS_CLIPSIBLINGS) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    if (dwStyle & (WS_THICKFRAME | WS_DLGFRAME))
        dwExStyle |= WS_EX_WINDOWEDGE;
    window->exStyle = dwExStyle;
    window->hInstance = hInstance;
    window->restored = RECT{X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)};
    RECT frame;
    UserFrame(window->style, dwExStyle, frame);
    window->clientWidth =
        std::max(0, static_cast<int>(window->restored.right - window->restored.left - frame.left - frame.right));
    window->clientHeight =
        std::max(0, static_cast<int>(window->restored.bottom - window->restored.top - frame.top - frame.bottom));
    window->updateAll = window->erase = true;
    window->hostWindow = CreateHostWindow(*window, *windowClass);

    Window* record = window.get();
    uint32_t value = UserWindows().Add(std::move(window));
    if (value == 0) {
        host::DestroyWindow(record->hostWindow);
        return nullptr;
    }
    HWND hWnd = HandleOf<HWND>(value);
    record->hWnd = hWnd;
    record->hdc = UserCreateWindowDC(*record);
    // Counted before any message is sent, because a refusal below ends in FreeWindow, which counts
    // down again.
    ++windowClass->windows;

    CREATESTRUCTA cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hWndParent;
    // Position and size are passed on after the defaults were filled in, so a width of
    // CW_USEDEFAULT arrives as 640. The style is the caller's own, WS_VISIBLE included, though the
    // record drops that bit.
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.x = X;
    cs.y = Y;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;

    // From here on the procedure can destroy the window during a message, so the record pointer is
    // not used again and the handle is checked instead. A refusal at this point sends WM_NCDESTROY
    // without WM_DESTROY.
    if (!SendMessageA(hWnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (IsWindow(hWnd))
            SendMessageA(hWnd, WM_NCDESTROY, 0, 0);
        FreeWindow(hWnd);
        return nullptr;
    }
    if (IsWindow(hWnd) && SendMessageA(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hWnd);
        return nullptr;
    }
    // The procedure may have destroyed it during creation (a closed window while a message box was open).
    if (!IsWindow(hWnd))
        return nullptr;
    // The stored style has lost WS_VISIBLE, so showing is left to ShowWindow, which also sends the
    // procedure its messages. Minimised wins when both placement bits are set; without WS_VISIBLE
    // neither has an effect.
    if (dwStyle & WS_VISIBLE)
        ShowWindow(hWnd, (dwStyle & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                   : SW_SHOW);
    return hWnd;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    Window* window = UserWindow(hWnd);
    if (window == nullptr)
        return FALSE;
    if (window->destroying)
        return TRUE;
    // Set before any message is sent, so that a DestroyWindow call made from WM_DESTROY returns
    // TRUE at once and does not start the sequence again. The handle stays valid during both
    // messages.
    window->destroying = true;
    if (window->visible) {
        window->visible = false;
        host::SetVisible(window->hostWindow, false);
    }
    SendMessageA(hWnd, WM_DESTROY, 0, 0);
    SendMessageA(hWnd, WM_NCDESTROY, 0, 0);
    FreeWindow(hWnd);
    return TRUE;
}

// Asks the table directly and not through UserWindow, so that testing a stale handle leaves the
// last error alone.
BOOL WINAPI IsWindow(HWND hWnd)
{
    return UserWindows().Find(hWnd) != nullptr;
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName)
{
    WindowClass* windowClass = lpClassName ? UserFindClass(lpClassName) : nullptr;
    // A class that is named but unknown must end the search here: with a null class record, the
    // filter below would accept windows of every class.
    if (lpClassName != nullptr && windowClass == nullptr)
        return nullptr;
    const Window* found = nullptr;
    UserWindows().ForEach([&](const Window& window) {
        if (window.destroying || (windowClass && window.windowClass != windowClass))
            return;
        if (lpWindowName && window.title != lpWindowName)
            return;
        // The lowest serial wins, so among several matches the oldest window is returned whatever
        // order the table visits them in.
        if (!found || window.serial < found->serial)
            found = &window;
    });
    return found ? found->hWnd : nullptr;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    Window* window = UserWindow(hWnd);
    if (window == nullptr || lpString == nullptr || nMaxCount <= 0)
        return 0;
    // The count includes the terminator: for "hello" and a count of 3, the smaller of 5 and 2
    // copies "he" and returns 2. Zero was turned away above, because one less would become a huge
    // unsigned size.
    size_t length = std::min(window->title.size(), static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpString, window->title.data(), length);
    lpString[length] = '\0';
    return static_cast<int>(length);
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex)
{
    Window* window = UserWindow(hWnd);
    if (window == nullptr)
        return 0;
    switch (nIndex) {
    case GWL_STYLE: {
        // Creation stripped these state bits from the stored style, so they are added from the
        // window's present state at each read.
        DWORD style = window->style | (window->visible ? WS_VISIBLE : 0);
        if (window->placement == host::Placement::Minimized)
            style |= WS_MINIMIZE;
        else if (window->placement == host::Placement::Maximized)
            style |= WS_MAXIMIZE;
        return static_cast<LONG>(style);
    }
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle);
    default:
        SetLastError(kErrorInvalidIndex);
        return 0;
    }
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    Window* window = UserWindow(hWnd);
    if (window == nullptr || lpRect == nullptr)
        return FALSE;
    *lpRect = UserOuterRect(*window);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    Window* window = UserWindow(hWnd);
    if (window == nullptr || lpRect == nullptr)
        return FALSE;
    *lpRect = RECT{0, 0, window->clientWidth, window->clientHeight};
    return TRUE;
}
