// Window creation, showing, sizing and closing: the messages a window gets and their order, the show
// commands, the frame metrics, class registration and misused handles.
#include "window_fixture.h"

#include "kernel32/module_resources.h"

#include <cstring>

namespace {

using WindowMessages = WindowTest;

// The caller's position, size and style must arrive in WM_CREATE, when the client size is already
// settled. The 700x716 outer size loses a 4-pixel border on each side and a 19-pixel caption: 700
// - 8 = 692 and 716 - 8 - 19 = 689. No WM_SIZE may appear yet, because the window has not been
// shown.
TEST_F(WindowMessages, CreationSendsCreateWithTheCallersFieldsAndNoSizeYet)
{
    CREATESTRUCTA seen{};
    std::string name, className;
    RECT clientDuringCreate{};
    TestHandler() = [&](HWND hWnd, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message == WM_CREATE) {
            // The structure is copied because it lives on CreateWindowExA's stack and is gone once
            // creation ends. The two strings are copied as well, since the structure holds only
            // pointers to them.
            seen = *reinterpret_cast<CREATESTRUCTA*>(lParam);
            name = seen.lpszName;
            className = seen.lpszClass;
            GetClientRect(hWnd, &clientDuringCreate);
        }
        return false;
    };
    int param = 0;
    HWND hWnd = CreateWindowExA(0, kTestClass, " a title ", kOverlapped, 10, 20, 700, 716, nullptr, nullptr,
                                ModuleInstance(), &param);
    windows_.push_back(hWnd);
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_TRUE(MatchesSequence(Log(), {Opt(WM_NCCREATE), Opt(WM_NCCALCSIZE), WM_CREATE}));
    EXPECT_EQ(seen.hInstance, ModuleInstance());
    EXPECT_EQ(seen.lpCreateParams, &param);
    EXPECT_EQ(seen.hwndParent, nullptr);
    EXPECT_EQ(seen.hMenu, nullptr);
    EXPECT_EQ(seen.x, 10);
    EXPECT_EQ(seen.y, 20);
    EXPECT_EQ(seen.cx, 700);
    EXPECT_EQ(seen.cy, 716);
    EXPECT_EQ(static_cast<DWORD>(seen.style), kOverlapped);
    EXPECT_EQ(seen.dwExStyle, 0u);
    EXPECT_EQ(name, " a title ");
    EXPECT_EQ(className, kTestClass);
    EXPECT_EQ(clientDuringCreate.right, 692);
    EXPECT_EQ(clientDuringCreate.bottom, 689);

    headless::WindowInfo info = headless::Windows().back();
    EXPECT_EQ(info.title, " a title ");
    EXPECT_FALSE(info.visible);
    EXPECT_EQ(info.clientWidth, 692);
    EXPECT_EQ(info.clientHeight, 689);
}

// WM_SIZE must be sent from inside ShowWindow and not queued: the log is compared without draining
// the queue first. Painting is a separate step that waits for UpdateWindow.
TEST_F(WindowMessages, ShowingSendsTheFirstSizeBeforeItReturnsAndUpdatePaints)
{
    HWND hWnd = Create();
    Log().clear();
    EXPECT_FALSE(ShowWindow(hWnd, SW_SHOWDEFAULT));  // it was hidden
    EXPECT_TRUE(
        MatchesSequence(Log(), {With(WM_SHOWWINDOW, TRUE, 0), With(WM_SIZE, SIZE_RESTORED, MAKELPARAM(692, 689))}));
    EXPECT_TRUE(headless::Windows().back().visible);

    Log().clear();
    UpdateWindow(hWnd);
    // WM_ERASEBKGND comes second because BeginPaint sends it while the procedure is already
    // handling WM_PAINT.
    EXPECT_TRUE(MatchesSequence(Log(), {WM_PAINT, WM_ERASEBKGND}));
    Log().clear();
    UpdateWindow(hWnd);  // valid now
    Drain();
    EXPECT_TRUE(Log().empty()) << Describe(Log());
}

// The handler does not answer WM_CLOSE, so the default procedure must turn it into DestroyWindow.
// The quit message is posted from WM_DESTROY, and its exit code 3 coming back from RunLoop shows
// that the loop ended for this reason.
TEST_F(WindowMessages, ClosingDestroysThroughTheDefaultProcedure)
{
    TestHandler() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_DESTROY)
            PostQuitMessage(3);
        return false;
    };
    HWND hWnd = Create();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    headless::CloseAt(500);
    Log().clear();
    EXPECT_EQ(RunLoop(), 3u);
    EXPECT_TRUE(MatchesSequence(Log(), {WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_TRUE(headless::Windows().back().destroyed);
    EXPECT_EQ(headless::Windows().back().presents, 1);  // the white first paint, shown before the wait
}

// The two refusals take different paths in CreateWindowExA. FALSE from WM_NCCREATE is answered
// with WM_NCDESTROY alone, while -1 from WM_CREATE goes through DestroyWindow and so brings
// WM_DESTROY as well.
TEST_F(WindowMessages, CreationRefusedByTheProcedureLeavesNoWindow)
{
    struct Case {
        UINT message;
        LRESULT result;
        std::vector<Expected> sequence;
    };
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1, {Opt(WM_NCCREATE), WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MessageName(c.message));
        Log().clear();
        TestHandler() = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
            result = c.result;
            return message == c.message;
        };
        // The host window is opened before WM_NCCREATE is sent, so a refused creation still adds
        // one entry to the headless list, and that entry must end up destroyed.
        int before = static_cast<int>(headless::Windows().size());
        EXPECT_EQ(Create(), nullptr);
        EXPECT_TRUE(MatchesSequence(Log(), c.sequence));
        ASSERT_EQ(static_cast<int>(headless::Windows().size()), before + 1);
        EXPECT_TRUE(headless::Windows().back().destroyed);
    }
    EXPECT_TRUE(UnregisterClassA(kTestClass, nullptr));  // no window of the class is left
}

// One row of the table below: the commands to give and the state expected after the last of them.
// SW_HIDE is 0, so -1 is needed to say that there is no second command.
struct ShowCase {
    const char* name;
    int first;   // applied to the freshly created, hidden window
    int second;  // then this, or -1
    BOOL iconic, zoomed;
    int clientWidth, clientHeight;
    WPARAM lastSizeKind;
};

// Each row starts from a new hidden window. Maximised, 1920 - 8 = 1912 and 1080 - 8 - 19 = 1053
// are left for the client area. A minimised window has an empty client area but still counts as
// visible, and SW_SHOW leaves it minimised where SW_RESTORE brings it back.
TEST_F(WindowMessages, ShowCommandsPlaceTheWindow)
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

// Minimising remembers that the window was maximised, so the first SW_RESTORE goes back to
// maximised and only the second reaches the normal rectangle. That rectangle must survive both
// changes: left edge 10 and size 700x716, as created.
TEST_F(WindowMessages, RestoringAWindowMinimisedFromMaximisedMaximisesIt)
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

// WM_SIZE is sent when the client area changed or was never announced. The first SW_SHOW has
// announced it, so hiding and showing afterwards log only WM_SHOWWINDOW.
TEST_F(WindowMessages, HidingAndShowingAgainSendsNoSize)
{
    HWND hWnd = Create();
    EXPECT_FALSE(ShowWindow(hWnd, SW_SHOW));
    Log().clear();
    EXPECT_TRUE(ShowWindow(hWnd, SW_HIDE));
    EXPECT_FALSE(headless::Windows().back().visible);
    EXPECT_FALSE(ShowWindow(hWnd, SW_SHOW));
    EXPECT_TRUE(MatchesSequence(Log(), {With(WM_SHOWWINDOW, FALSE, 0), With(WM_SHOWWINDOW, TRUE, 0)}));
    SetLastError(0);
    // The window is visible here, so FALSE cannot be its earlier state: it reports the unknown
    // command, with 87 for an invalid parameter.
    EXPECT_FALSE(ShowWindow(hWnd, 12345));
    EXPECT_EQ(GetLastError(), 87u);
}

// The size passed in is the outer one: 808 - 8 = 800 and 627 - 8 - 19 = 600 remain for the client
// area. The far corner follows from the new position: 30 + 808 = 838 and 40 + 627 = 667.
TEST_F(WindowMessages, MoveWindowResizesAndTellsTheHost)
{
    HWND hWnd = Create();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    Log().clear();
    MoveWindow(hWnd, 30, 40, 808, 627, TRUE);
    EXPECT_TRUE(MatchesSequence(Log(), {With(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600))}));
    Drain();
    EXPECT_EQ(headless::Windows().back().clientWidth, 800);
    EXPECT_EQ(headless::Windows().back().clientHeight, 600);
    RECT window{};
    GetWindowRect(hWnd, &window);
    EXPECT_EQ(window.left, 30);
    EXPECT_EQ(window.top, 40);
    EXPECT_EQ(window.right, 838);
    EXPECT_EQ(window.bottom, 667);
}

TEST_F(WindowMessages, FrameMetricsAreTheClassicPlatformsOwn)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    // Set before the window below is maximised, because its client area is worked out from this
    // size: 1280 - 8 = 1272 and 1024 - 8 - 19 = 997.
    headless::SetScreenSize(1280, 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);

    struct Case {
        DWORD style;
        RECT outer;
    };
    // The rectangle grows outwards from the client area. With border and caption the top goes to
    // -(4 + 19) = -23 and the right edge to 692 + 4 = 696. A caption without the sizing border
    // moves only the top, and style 0 moves nothing.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, {-4, -23, 696, 693}},
        {WS_CAPTION, {0, -19, 692, 689}},
        {WS_THICKFRAME, {-4, -4, 696, 693}},
        {0, {0, 0, 692, 689}},
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 692, 689};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, FALSE, 0));
        EXPECT_EQ(rect.left, c.outer.left) << std::hex << c.style;
        EXPECT_EQ(rect.top, c.outer.top) << std::hex << c.style;
        EXPECT_EQ(rect.right, c.outer.right) << std::hex << c.style;
        EXPECT_EQ(rect.bottom, c.outer.bottom) << std::hex << c.style;
    }

    HWND hWnd = Create(700, 716);
    RECT window{}, client{};
    GetWindowRect(hWnd, &window);
    GetClientRect(hWnd, &client);
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.top, 10);
    EXPECT_EQ(window.right, 710);
    EXPECT_EQ(window.bottom, 726);
    EXPECT_EQ(client.right, 692);
    EXPECT_EQ(client.bottom, 689);
    ShowWindow(hWnd, SW_SHOWMAXIMIZED);
    GetClientRect(hWnd, &client);
    EXPECT_EQ(client.right, 1272);
    EXPECT_EQ(client.bottom, 997);
}

TEST_F(WindowMessages, WindowTextAndStyleReadBack)
{
    HWND hWnd = Create(700, 716, kOverlapped, "hello");
    char text[8];
    EXPECT_EQ(GetWindowTextA(hWnd, text, sizeof text), 5);
    EXPECT_STREQ(text, "hello");
    // The count includes the terminating null, so 3 leaves room for two characters. The return
    // value is the number copied, not the full length of 5.
    EXPECT_EQ(GetWindowTextA(hWnd, text, 3), 2);
    EXPECT_STREQ(text, "he");
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)), kOverlapped);
    ShowWindow(hWnd, SW_SHOWMINIMIZED);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)), kOverlapped | WS_VISIBLE | WS_MINIMIZE);
    EXPECT_EQ(FindWindowA("test class", nullptr), hWnd);  // class names ignore case
    EXPECT_EQ(FindWindowA(nullptr, "hello"), hWnd);
    EXPECT_EQ(FindWindowA(kTestClass, "other"), nullptr);
}

// Each failure expects a code different from the one before it (1410, 87, 1412, 1411, 1407), so a
// leftover error cannot pass for a new one although the last error is reset only once.
TEST_F(WindowMessages, ClassRegistrationRules)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = "TEST CLASS";
    SetLastError(0);
    EXPECT_EQ(RegisterClassExA(&wc), 0) << "names ignore case";
    EXPECT_EQ(GetLastError(), 1410u);

    wc.lpszClassName = "Another";
    wc.cbSize = 0;
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), 87u);
    wc.cbSize = sizeof wc;
    // This is the name of the failed attempt above: a refused registration must not leave the name
    // taken.
    ATOM atom = RegisterClassExA(&wc);
    ASSERT_NE(atom, 0);
    HWND byAtom = CreateWindowExA(0, MAKEINTRESOURCEA(atom), "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsWindow(byAtom));
    EXPECT_FALSE(UnregisterClassA("Another", nullptr));
    EXPECT_EQ(GetLastError(), 1412u);
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClassA("another", nullptr));
    EXPECT_FALSE(UnregisterClassA("Another", nullptr));
    EXPECT_EQ(GetLastError(), 1411u);

    EXPECT_EQ(CreateWindowExA(0, "Another", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), 1407u);
}

// The calls must report failure in their own ways (FALSE, null, 0 or -1) without writing to the
// caller's rectangle or reaching the live window created beside the bad handles.
TEST_F(WindowMessages, BadWindowHandlesFailWithoutHarm)
{
    HWND destroyed = Create();
    DestroyWindow(destroyed);
    HWND reused = Create();  // takes the freed slot: the stale handle must not reach it
    // A live handle of another kind: the lookup has to tell kinds apart, not just check that a
    // handle is in use.
    HWND foreign = reinterpret_cast<HWND>(GetStockObject(WHITE_BRUSH));
    HWND forged = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x2FFF0042));
    struct Case {
        const char* name;
        HWND hWnd;
    };
    const Case cases[] = {{"null", nullptr}, {"destroyed", destroyed}, {"gdi object", foreign}, {"forged", forged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT rect{1, 2, 3, 4};
        EXPECT_FALSE(IsWindow(c.hWnd));
        SetLastError(0);
        EXPECT_FALSE(ShowWindow(c.hWnd, SW_SHOW));
        EXPECT_EQ(GetLastError(), 1400u);
        EXPECT_FALSE(GetClientRect(c.hWnd, &rect));
        EXPECT_FALSE(GetWindowRect(c.hWnd, &rect));
        EXPECT_EQ(rect.left, 1);
        EXPECT_EQ(GetDC(c.hWnd), nullptr);
        EXPECT_EQ(SendMessageA(c.hWnd, WM_USER, 0, 0), 0);
        EXPECT_FALSE(DestroyWindow(c.hWnd));
        EXPECT_FALSE(UpdateWindow(c.hWnd));
        EXPECT_FALSE(MoveWindow(c.hWnd, 0, 0, 10, 10, TRUE));
        MSG msg;
        if (c.hWnd != nullptr) {  // null is the thread itself for these
            EXPECT_EQ(SetTimer(c.hWnd, 1, 100, nullptr), 0u);
            EXPECT_FALSE(PostMessageA(c.hWnd, WM_USER, 0, 0));
            // The result is -1 and not 0, because 0 from GetMessageA means the quit message and
            // would end a loop normally.
            EXPECT_EQ(GetMessageA(&msg, c.hWnd, 0, 0), -1);
            EXPECT_FALSE(PeekMessageA(&msg, c.hWnd, 0, 0, PM_REMOVE));
        }
        PAINTSTRUCT ps;
        EXPECT_EQ(BeginPaint(c.hWnd, &ps), nullptr);
    }
    EXPECT_TRUE(IsWindow(reused));
    // Drops the messages of creation, so what Drain brings can only be something still waiting,
    // such as a WM_USER posted to the wrong window.
    Log().clear();
    Drain();
    EXPECT_TRUE(Log().empty()) << "nothing reached the live window: " << Describe(Log());
}

}  // namespace
