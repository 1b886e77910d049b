// The window system's side that runs on our layer only: the show commands on the headless host's screen,
// and what the host is told of each window. window_conformance_test.cpp has the cases that run on the
// platform too.
#include "host_window.h"

#include <cstring>
#include <tuple>

namespace {

using WindowOnLayer = WindowTest;

struct ShowCase {
    const char* name;
    int first;   // applied to the freshly created, hidden window
    int second;  // then this, or -1
    BOOL iconic, zoomed;
    int clientWidth, clientHeight;
    WPARAM lastSizeKind;
};

TEST_F(WindowOnLayer, ShowCommandsPlaceTheWindow)
{
    // Maximised: the 1920x1080 headless screen less the frame and caption.
    const ShowCase cases[] = {
        {"SW_SHOWNORMAL", SW_SHOWNORMAL, -1, FALSE, FALSE, 692, 689, SIZE_RESTORED},
        {"SW_SHOWDEFAULT", SW_SHOWDEFAULT, -1, FALSE, FALSE, 692, 689, SIZE_RESTORED},
        {"SW_SHOW", SW_SHOW, -1, FALSE, FALSE, 692, 689, SIZE_RESTORED},
        {"SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE, -1, FALSE, FALSE, 692, 689, SIZE_RESTORED},
        {"SW_SHOWMINIMIZED", SW_SHOWMINIMIZED, -1, TRUE, FALSE, 0, 0, SIZE_MINIMIZED},
        {"SW_MINIMIZE", SW_MINIMIZE, -1, TRUE, FALSE, 0, 0, SIZE_MINIMIZED},
        {"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE, -1, TRUE, FALSE, 0, 0, SIZE_MINIMIZED},
        {"SW_FORCEMINIMIZE", SW_FORCEMINIMIZE, -1, TRUE, FALSE, 0, 0, SIZE_MINIMIZED},
        {"SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED, -1, FALSE, TRUE, 1912, 1053, SIZE_MAXIMIZED},
        {"minimised then SW_RESTORE", SW_SHOWMINIMIZED, SW_RESTORE, FALSE, FALSE, 692, 689, SIZE_RESTORED},
        {"maximised then SW_RESTORE", SW_SHOWMAXIMIZED, SW_RESTORE, FALSE, FALSE, 692, 689, SIZE_RESTORED},
        {"maximised then SW_MINIMIZE", SW_SHOWMAXIMIZED, SW_MINIMIZE, TRUE, FALSE, 0, 0, SIZE_MINIMIZED},
        {"maximised then SW_SHOWNORMAL", SW_SHOWMAXIMIZED, SW_SHOWNORMAL, FALSE, FALSE, 692, 689, SIZE_RESTORED},
        {"minimised then SW_SHOW", SW_SHOWMINIMIZED, SW_SHOW, TRUE, FALSE, 0, 0, SIZE_MINIMIZED},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hWnd = Create();
        Log().clear();
        ShowWindow(hWnd, c.first);
        if (c.second >= 0)
            ShowWindow(hWnd, c.second);
        Drain();  // the host's answers change nothing
        EXPECT_EQ(IsIconic(hWnd), c.iconic);
        EXPECT_EQ(IsZoomed(hWnd), c.zoomed);
        RECT client{};
        GetClientRect(hWnd, &client);
        EXPECT_EQ(client.right, c.clientWidth);
        EXPECT_EQ(client.bottom, c.clientHeight);
        std::vector<Logged> sizes = Only(Log(), {WM_SIZE});
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.front().message, WM_SIZE);
        EXPECT_EQ(sizes.back().wParam, c.lastSizeKind);
        EXPECT_EQ(sizes.back().lParam, MAKELPARAM(c.clientWidth, c.clientHeight));
        headless::WindowInfo info = headless::Windows().back();
        EXPECT_TRUE(info.visible);
        EXPECT_EQ(info.clientWidth, c.clientWidth);
        EXPECT_EQ(info.clientHeight, c.clientHeight);
        DestroyWindow(hWnd);
    }
}

// The host hears of each window: its title and client size, whether it is shown, its end.
TEST_F(WindowOnLayer, TheHostFollowsEachWindow)
{
    HWND hWnd = Create(700, 716, kOverlapped, " a title ");
    headless::WindowInfo info = headless::Windows().back();
    EXPECT_EQ(info.title, " a title ");
    EXPECT_FALSE(info.visible);
    EXPECT_EQ(info.clientWidth, 692);
    EXPECT_EQ(info.clientHeight, 689);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    EXPECT_TRUE(headless::Windows().back().visible);
    MoveWindow(hWnd, 30, 40, 808, 627, TRUE);
    Drain();
    EXPECT_EQ(headless::Windows().back().clientWidth, 800);
    EXPECT_EQ(headless::Windows().back().clientHeight, 600);
    ShowWindow(hWnd, SW_HIDE);
    EXPECT_FALSE(headless::Windows().back().visible);
    DestroyWindow(hWnd);
    EXPECT_TRUE(headless::Windows().back().destroyed);

    TestHandler() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        result = -1;
        return message == WM_CREATE;
    };
    size_t before = headless::Windows().size();
    EXPECT_EQ(Create(), nullptr);
    ASSERT_EQ(headless::Windows().size(), before + 1);
    EXPECT_TRUE(headless::Windows().back().destroyed);
}

// Closing shows the white first paint once, before the thread waits.
TEST_F(WindowOnLayer, AClosedWindowWasPresentedOnce)
{
    TestHandler() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return false;
    };
    HWND hWnd = Create();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    headless::CloseAt(500);
    RunLoop();
    EXPECT_TRUE(headless::Windows().back().destroyed);
    EXPECT_EQ(headless::Windows().back().presents, 1);
}

// Maximised, a window fills the host's screen less the frame and caption.
TEST_F(WindowOnLayer, TheScreenIsTheHosts)
{
    headless::SetScreenSize(1280, 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    HWND hWnd = Create(700, 716);
    ShowWindow(hWnd, SW_SHOWMAXIMIZED);
    RECT client{};
    GetClientRect(hWnd, &client);
    EXPECT_EQ(client.right, 1272);
    EXPECT_EQ(client.bottom, 997);
}

// A window manager that places the window itself may report the new placement before its size (a restore
// at the maximised size, then the real one): the layer still sends one WM_SIZE per change, in its order.
TEST_F(WindowOnLayer, PlacementsTheHostMakesSendOneSizeEach)
{
    struct Case {
        const char* name;
        int before;  // show command
        std::vector<std::tuple<host::Placement, int, int>> reports;
        WPARAM kind;
        int width, height;
    };
    using host::Placement;
    const Case cases[] = {
        {"restore, reported at the maximised size first",
         SW_SHOWMAXIMIZED,
         {{Placement::Normal, 1912, 1053}, {Placement::Normal, 692, 689}},
         SIZE_RESTORED,
         692,
         689},
        {"maximise, at a size of the window manager's",
         SW_SHOWNORMAL,
         {{Placement::Maximized, 1920, 1040}},
         SIZE_MAXIMIZED,
         1920,
         1040},
        {"minimise, reported at the normal size first",
         SW_SHOWNORMAL,
         {{Placement::Minimized, 692, 689}, {Placement::Minimized, 0, 0}},
         SIZE_MINIMIZED,
         0,
         0},
        {"restore from minimised, at a size of the window manager's",
         SW_SHOWMINIMIZED,
         {{Placement::Normal, 800, 600}},
         SIZE_RESTORED,
         800,
         600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hWnd = Create();
        ShowWindow(hWnd, c.before);
        Drain();
        Log().clear();
        for (const auto& [placement, width, height] : c.reports)
            headless::PlaceAt(GetTickCount() + 10, placement, width, height);
        conformance::Wait(20);
        Drain();
        std::vector<Logged> sizes = Only(Log(), {WM_SIZE});
        ASSERT_EQ(sizes.size(), 1u) << Describe(Log());
        EXPECT_EQ(sizes[0].wParam, c.kind);
        EXPECT_EQ(sizes[0].lParam, MAKELPARAM(c.width, c.height));
        DestroyWindow(hWnd);
    }
}

TEST_F(WindowOnLayer, RestoringAWindowMinimisedFromMaximisedMaximisesIt)
{
    HWND hWnd = Create();
    ShowWindow(hWnd, SW_SHOWMAXIMIZED);
    ShowWindow(hWnd, SW_MINIMIZE);
    ShowWindow(hWnd, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(hWnd));
    ShowWindow(hWnd, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(hWnd));
    RECT window{};
    GetWindowRect(hWnd, &window);
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.right - window.left, 700);
    EXPECT_EQ(window.bottom - window.top, 716);
}

}  // namespace
