// What user32's files share: the window and class records, the window table, and the internal steps of the
// message queue, painting and sizing.
#pragma once

#include <windows.h>

#include "common/handle_table.h"
#include "host/host.h"

#include <string>
#include <vector>

// Error codes the window system reports through SetLastError.
constexpr DWORD kErrorInvalidParameter = 87;
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorCannotFindWndClass = 1407;
constexpr DWORD kErrorClassAlreadyExists = 1410;
constexpr DWORD kErrorClassDoesNotExist = 1411;
constexpr DWORD kErrorClassHasWindows = 1412;
constexpr DWORD kErrorInvalidIndex = 1413;

struct WindowClass {
    ATOM atom;
    std::string name;
    WNDCLASSEXA fields;  // as registered; its name and menu pointers are not kept
    int windows;         // live windows of the class: it cannot be unregistered while any exist
};

struct Window {
    HWND hWnd = nullptr;
    unsigned serial = 0;  // creation order, for a fair choice among windows
    WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE hInstance = nullptr;

    RECT restored{};  // outer rectangle when neither minimised nor maximised
    host::Placement placement = host::Placement::Normal;
    bool restoreToMaximized = false;
    bool visible = false;
    bool sized = false;  // the first WM_SIZE has been sent
    int clientWidth = 0, clientHeight = 0;

    host::WindowId hostWindow = 0;
    HDC hdc = nullptr;  // the one DC of the window, for its whole life
    // The update region, which waits for WM_PAINT: all of the client area, or the union of `updateParts`
    // (inside the client area; they may overlap).
    bool updateAll = false;
    std::vector<RECT> updateParts;
    bool erase = false;  // and its background for WM_ERASEBKGND
    // While BeginPaint erases: the region it took, which the default erase fills.
    const std::vector<RECT>* erasing = nullptr;
    bool dirty = false;  // drawn since the host last presented it
    RECT drawn{};        // ... this much of it, a union of what each drawing call changed
    // Shown, exposed or sized since the last present: the host shows nothing of the surface until the next
    // present, which is therefore of all of it.
    bool presentAll = true;
    bool destroying = false;
};

HandleTable<Window>& UserWindows();
Window* UserWindow(HWND hWnd);  // null (and ERROR_INVALID_WINDOW_HANDLE) for a bad handle
WindowClass* UserFindClass(LPCSTR lpClassName);

// host_connection.cpp: opens the host on first need; a process that cannot have windows ends there.
void UserRequireHost();
[[noreturn]] void UserCannotOpenWindow(const std::string& reason);

// metrics.cpp: the frame around the client area for a window style.
void UserFrame(DWORD style, DWORD exStyle, RECT& frame);  // thicknesses: left, top, right, bottom

// window.cpp: the outer rectangle the window has now, in screen pixels.
RECT UserOuterRect(const Window& window);

// placement.cpp
// Makes `placement` (and for Normal, the restored rectangle) the window's state: tells the host, sends
// WM_SIZE when the client area changed or was never announced, invalidates.
void UserPlaceWindow(Window& window, host::Placement placement, bool tellHost);
// The user resized, minimised, maximised or restored it on the host's side.
void UserHostSized(Window& window, const host::Event& event);
// The user asked the host for a placement (Normal: restore, to maximised when it was minimised from there).
void UserHostAskedPlacement(Window& window, host::Placement placement);

// painting.cpp
HDC UserCreateWindowDC(Window& window);
void UserInvalidate(Window& window, bool erase);  // all of the client area
void UserInvalidateRect(Window& window, const RECT& part, bool erase);
bool UserIsInvalid(const Window& window);
Window* UserWindowToPaint(HWND filter);
// What the host shows of the window's surface is gone or stale (shown or sized): the next present is of the
// whole surface, drawn or not.
void UserPresentAll(Window& window);
void UserPresentDirtyWindows();

// timers.cpp
// The due timer to deliver as WM_TIMER now (rescheduled when `remove`); false when none.
bool UserDueTimer(HWND filter, bool remove, MSG& msg);
// The host time of the next timer that could be delivered through `filter`, or host::kNoDeadline.
uint64_t UserNextTimerDeadline(HWND filter);
void UserKillWindowTimers(HWND hWnd);
bool UserTimerProc(HWND hWnd, UINT_PTR id, LPARAM lParam, TIMERPROC& proc);

// message_queue.cpp
// The next message through the filter; with `wait`, sleeps in the host until one comes. False when none
// came (no wait) or when `*stop` turned true while waiting (a modal loop's end).
bool UserNextMessage(MSG& msg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg, bool wait,
                     const bool* stop);
void UserDropWindowMessages(HWND hWnd);

// message_box.cpp: a DialogAnswered event ends the modal loop waiting for that dialog.
void UserDialogAnswered(host::DialogId dialog);
bool UserHasOpenDialog(HWND owner);
