// Reads and answers the program's "Error" message box from another process of the same Wine session, as
// a user would see and press it:  error_box.exe <timeout in ms> <ms to wait before pressing OK>
// Prints the owner's title, whether the owner was visible, and the box's text, one per line; then clicks
// OK and waits for the box to go. Exit code 0 once answered, 1 when no box came within the timeout.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Controls {
    std::string text;
    HWND button = nullptr;
};

BOOL CALLBACK CollectControl(HWND hWnd, LPARAM lParam)
{
    auto* controls = reinterpret_cast<Controls*>(lParam);
    char className[32] = "";
    GetClassNameA(hWnd, className, sizeof className);
    char text[512] = "";
    GetWindowTextA(hWnd, text, sizeof text);
    if (lstrcmpiA(className, "Static") == 0 && text[0] != '\0')
        controls->text = text;
    else if (lstrcmpiA(className, "Button") == 0)
        controls->button = hWnd;
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    DWORD timeout = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 5000;
    DWORD delay = argc > 2 ? static_cast<DWORD>(std::atoi(argv[2])) : 0;
    DWORD start = GetTickCount();
    HWND box = nullptr;
    while ((box = FindWindowA("#32770", "Error")) == nullptr || !IsWindowVisible(box)) {
        if (GetTickCount() - start > timeout)
            return 1;
        Sleep(20);
    }
    HWND owner = GetWindow(box, GW_OWNER);
    char title[256] = "";
    GetWindowTextA(owner, title, sizeof title);
    Controls controls;
    EnumChildWindows(box, CollectControl, reinterpret_cast<LPARAM>(&controls));
    std::printf("%s\n%s\n%s\n", title, IsWindowVisible(owner) ? "visible" : "hidden", controls.text.c_str());
    std::fflush(stdout);
    if (controls.button == nullptr)
        return 2;
    Sleep(delay);
    SendMessageA(controls.button, BM_CLICK, 0, 0);
    while (IsWindow(box)) {
        if (GetTickCount() - start > timeout + 5000)
            return 3;
        Sleep(10);
    }
    return 0;
}
