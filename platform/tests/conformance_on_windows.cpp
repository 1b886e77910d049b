// The conformance helpers on the platform (or Wine): bitmap pixels through GetBitmapBits and
// SetBitmapBits, whose rows are padded to 2 bytes, most significant bit leftmost for monochrome.
#include "conformance.h"

#include <map>
#include <vector>

namespace conformance {

namespace {

// A private copy of a bitmap's whole pixel array: BitmapPixel picks from it, and SetBitmapPixel
// changes it and writes all of it back.
struct Rows {
    BITMAP info{};
    std::vector<uint8_t> bytes;
};

Rows Read(HBITMAP hbm)
{
    Rows rows;
    EXPECT_EQ(GetObjectA(hbm, sizeof rows.info, &rows.info), static_cast<int>(sizeof rows.info));
    EXPECT_TRUE(rows.info.bmBitsPixel == 1 || rows.info.bmBitsPixel == 32) << rows.info.bmBitsPixel << " bits";
    // bmWidthBytes already includes the row padding: a monochrome bitmap 10 wide and 3 high has
    // 2-byte rows, so 6 bytes are read.
    rows.bytes.resize(static_cast<size_t>(rows.info.bmWidthBytes) * rows.info.bmHeight);
    EXPECT_EQ(GetBitmapBits(hbm, static_cast<LONG>(rows.bytes.size()), rows.bytes.data()),
              static_cast<LONG>(rows.bytes.size()));
    return rows;
}

std::vector<Dialog> g_dialogs;
HWND g_closing = nullptr;

// Actions waiting for After, keyed by the id SetTimer returned, which is the id RunAction
// receives.
std::map<UINT_PTR, std::function<void()>> g_actions;

// The frame's close button, as the system turns a click on it into a command; a disabled window (the
// owner of an open message box) takes no clicks.
void CALLBACK PressClose(HWND, UINT, UINT_PTR id, DWORD)
{
    // A timer repeats until killed, so each callback here kills its own first to act just once.
    KillTimer(nullptr, id);
    if (IsWindowEnabled(g_closing))
        PostMessageA(g_closing, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CALLBACK RunAction(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    // The entry leaves the map before the action runs, so an action may call After itself, even if
    // the freed timer id is handed out again.
    auto action = g_actions.extract(id);
    if (!action.empty())
        action.mapped()();
}

BOOL CALLBACK NoteNewestDialog(HWND hWnd, LPARAM lParam)
{
    char className[16] = "";
    GetClassNameA(hWnd, className, sizeof className);
    if (lstrcmpA(className, "#32770") == 0 && IsWindowVisible(hWnd))
        *reinterpret_cast<HWND*>(lParam) = hWnd;
    return TRUE;
}

// An icon's static control has no text, so skipping empty ones leaves the message text.
BOOL CALLBACK NoteText(HWND hWnd, LPARAM lParam)
{
    char className[16] = "";
    GetClassNameA(hWnd, className, sizeof className);
    char text[512] = "";
    GetWindowTextA(hWnd, text, sizeof text);
    if (lstrcmpiA(className, "Static") == 0 && text[0] != '\0')
        *reinterpret_cast<std::string*>(lParam) = text;
    return TRUE;
}

// Reads the box as a user sees it and presses its OK button.
void CALLBACK AnswerNewestDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), NoteNewestDialog, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr)
        return;
    Dialog dialog;
    char title[256] = "";
    GetWindowTextA(box, title, sizeof title);
    dialog.title = title;
    EnumChildWindows(box, NoteText, reinterpret_cast<LPARAM>(&dialog.text));
    // Recorded before the click, because the click closes the box and lets the code that opened it
    // go on.
    g_dialogs.push_back(dialog);
    SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

}  // namespace

bool OnOurLayer()
{
    return false;
}

bool OnWine()
{
    // Wine's ntdll exports this function and the platform's does not; the lookup is done once and
    // kept.
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

uint32_t BitmapPixel(HBITMAP hbm, int x, int y)
{
    Rows rows = Read(hbm);
    const uint8_t* row = rows.bytes.data() + static_cast<size_t>(y) * rows.info.bmWidthBytes;
    // For x = 10 this takes byte 1 and shifts by 5, which reads the bit 0x20.
    if (rows.info.bmBitsPixel == 1)
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF;
}

void SetBitmapPixel(HBITMAP hbm, int x, int y, uint32_t value)
{
    Rows rows = Read(hbm);
    uint8_t* row = rows.bytes.data() + static_cast<size_t>(y) * rows.info.bmWidthBytes;
    if (rows.info.bmBitsPixel == 1) {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = value ? row[x >> 3] | bit : row[x >> 3] & ~bit;
    } else {
        reinterpret_cast<uint32_t*>(row)[x] = value;
    }
    EXPECT_EQ(SetBitmapBits(hbm, static_cast<DWORD>(rows.bytes.size()), rows.bytes.data()),
              static_cast<LONG>(rows.bytes.size()));
}

void UseFastPaths(bool) {}

void ResetHost()
{
    g_dialogs.clear();
}

std::vector<std::string> HostStalls()
{
    return {};
}

bool InTheLayersModel(UINT message)
{
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_PAINT:
    case WM_CLOSE:
    case WM_QUIT:
    case WM_ERASEBKGND:
    case WM_SHOWWINDOW:
    case WM_NCCREATE:
    case WM_NCDESTROY:
    case WM_TIMER:
        return true;
    default:
        // Takes the private ranges from WM_USER to 0xBFFF; registered messages start at 0xC000 and
        // stay out.
        return message >= WM_USER && message < 0xC000;
    }
}

void CloseAfter(HWND hWnd, int ms)
{
    g_closing = hWnd;
    // With no window, SetTimer ignores the id 0 and makes a new one; the callback runs when this
    // thread dispatches the WM_TIMER.
    SetTimer(nullptr, 0, static_cast<UINT>(ms), PressClose);
}

void AnswerDialogAfter(int ms)
{
    SetTimer(nullptr, 0, static_cast<UINT>(ms), AnswerNewestDialog);
}

void After(int ms, std::function<void()> action)
{
    // The action is stored in time even for a delay of 0, since RunAction cannot run until this
    // thread next takes messages.
    g_actions[SetTimer(nullptr, 0, static_cast<UINT>(ms), RunAction)] = std::move(action);
}

std::vector<Dialog> Dialogs()
{
    return g_dialogs;
}

// Sleep dispatches nothing, so timers that fall due meanwhile are seen only when the thread next
// asks for messages.
void Wait(int ms)
{
    Sleep(static_cast<DWORD>(ms));
}

int TickSlack()
{
    return 3;
}

}  // namespace conformance
