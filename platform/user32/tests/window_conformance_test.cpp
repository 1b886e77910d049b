// Window creation, showing, sizing, painting and closing: the messages a window gets and their order, the
// frame metrics, class registration and misused handles. The same cases run on the platform.
#include "window_fixture.h"

#include <cstring>

namespace {

using WindowConformance = WindowTest;

// Checks the window system by doing something to a window and comparing what its procedure
// received with a table. Windows made by the fixture belong to a class whose procedure appends
// modelled messages to the shared Log(), offers them to TestHandler(), and hands on to
// DefWindowProcA what the handler does not take. A test clears the log just before the step it
// examines, acts, and lets MatchesSequence compare order and parameters, where a leftover message
// is a failure too. Posted messages and paints show up only once Drain or RunLoop dispatches them.
// Where our layer and the platform differ, the expectation is chosen with
// conformance::OnOurLayer() or OnWine().
TEST_F(WindowConformance, CreationSendsCreateWithTheCallersFieldsAndNoSizeYet)
{
    CREATESTRUCTA seen{};
    std::string name, className;
    RECT clientDuringCreate{};
    // The handler captures locals by reference and stays installed while TearDown destroys the
    // windows, when those locals are gone. It may therefore touch them on WM_CREATE only.
    TestHandler() = [&](HWND hWnd, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message == WM_CREATE) {
            seen = *reinterpret_cast<CREATESTRUCTA*>(lParam);
            // The struct copy keeps just the pointers, so the two strings are copied while the
            // message is being handled. lpszClass can be read as text because the window is
            // created by class name, not by atom.
            name = seen.lpszName;
            className = seen.lpszClass;
            GetClientRect(hWnd, &clientDuringCreate);
        }
        return false;
    };
    int param = 0;
    HWND hWnd = CreateWindowExA(0, kTestClass, " a title ", kOverlapped, 10, 20, 700, 716, nullptr, nullptr,
                                GetModuleHandleA(nullptr), &param);
    // This window does not come from Create(), which passes no creation parameter, so it is listed
    // by hand for TearDown to destroy.
    windows_.push_back(hWnd);
    ASSERT_TRUE(IsWindow(hWnd));
    // SetUp emptied the log, so this is all that creation sent. A WM_SIZE here would fail as an
    // unexpected message.
    EXPECT_TRUE(MatchesSequence(Log(), {Opt(WM_NCCREATE), Opt(WM_NCCALCSIZE), WM_CREATE}));
    EXPECT_EQ(seen.hInstance, GetModuleHandleA(nullptr));
    EXPECT_EQ(seen.lpCreateParams, &param);
    EXPECT_EQ(seen.hwndParent, nullptr);
    EXPECT_EQ(seen.hMenu, nullptr);
    EXPECT_EQ(seen.x, 10);
    EXPECT_EQ(seen.y, 20);
    EXPECT_EQ(seen.cx, 700);
    EXPECT_EQ(seen.cy, 716);
    EXPECT_EQ(static_cast<DWORD>(seen.style), kOverlapped);
    EXPECT_EQ(seen.dwExStyle, static_cast<DWORD>(WS_EX_WINDOWEDGE));  // a framed window's edge
    EXPECT_EQ(name, " a title ");
    EXPECT_EQ(className, kTestClass);
    // The frame is already taken off during WM_CREATE: 700 - 2 * 4 = 692 wide, and 716 - 2 * 4 -
    // 19 for the caption = 689 high.
    EXPECT_EQ(clientDuringCreate.right, 692);
    EXPECT_EQ(clientDuringCreate.bottom, 689);
    EXPECT_FALSE((GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE));
}

TEST_F(WindowConformance, ShowingSendsTheFirstSizeBeforeItReturnsAndUpdatePaints)
{
    HWND hWnd = Create();
    Log().clear();
    EXPECT_FALSE(ShowWindow(hWnd, SW_SHOWDEFAULT));  // it was hidden
    // The platform may erase while it shows the window, or leave it to the first paint: once, either way.
    EXPECT_TRUE(MatchesSequence(
        Log(), {With(WM_SHOWWINDOW, TRUE, 0), Opt(WM_ERASEBKGND), With(WM_SIZE, SIZE_RESTORED, MAKELPARAM(692, 689))}));
    EXPECT_TRUE((GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE));
    // Zero or one, depending on whether showing has already erased. The count is kept so that the
    // sum after the first paint can be required to be exactly one.
    size_t erased = Only(Log(), {WM_ERASEBKGND}).size();

    Log().clear();
    UpdateWindow(hWnd);
    // WM_PAINT comes first because the erase, if still due, is sent from within BeginPaint while
    // the default procedure handles the paint.
    EXPECT_TRUE(MatchesSequence(Log(), {WM_PAINT, Opt(WM_ERASEBKGND)}));
    EXPECT_EQ(erased + Only(Log(), {WM_ERASEBKGND}).size(), 1u);
    Log().clear();
    UpdateWindow(hWnd);  // valid now
    Drain();
    EXPECT_TRUE(Log().empty()) << Describe(Log());
}

TEST_F(WindowConformance, InvalidWindowsArePaintedWhenTheQueueIsEmpty)
{
    HWND hWnd = Create(300, 200);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    // Works off what creating and showing left in the queue, so that the log below holds only the
    // effects of the post and the invalidation.
    Drain();
    Log().clear();
    PostMessageA(hWnd, WM_USER, 0, 0);
    InvalidateRect(hWnd, nullptr, TRUE);
    Drain();
    // WM_PAINT is not queued like a posted message; it is produced when nothing else is waiting,
    // so WM_USER is dispatched before it.
    EXPECT_TRUE(MatchesSequence(Log(), {WM_USER, WM_PAINT, WM_ERASEBKGND}));
    Log().clear();
    // The paint before this one used up the earlier erase request, so with FALSE no WM_ERASEBKGND
    // may follow.
    InvalidateRect(hWnd, nullptr, FALSE);
    Drain();
    EXPECT_TRUE(MatchesSequence(Log(), {WM_PAINT})) << "no erasing asked for";
}

// The default procedure answers WM_CLOSE with DestroyWindow, which sends WM_DESTROY and then
// WM_NCDESTROY. The handler posts the quit message during WM_DESTROY, and RunLoop returns its
// code, 3. The quit message belongs to no window, so it never reaches the log.
TEST_F(WindowConformance, ClosingDestroysThroughTheDefaultProcedure)
{
    TestHandler() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_DESTROY)
            PostQuitMessage(3);
        return false;
    };
    HWND hWnd = Create();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    conformance::CloseAfter(hWnd, 500);
    Log().clear();
    EXPECT_EQ(RunLoop(), 3u);
    EXPECT_TRUE(MatchesSequence(Log(), {WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(WindowConformance, CreationRefusedByTheProcedureLeavesNoWindow)
{
    struct Case {
        UINT message;
        LRESULT result;
        std::vector<Expected> sequence;
    };
    // Refusal at WM_NCCREATE is a FALSE result, at WM_CREATE it is -1. A window refused at the
    // first never sees WM_CREATE or WM_DESTROY, yet WM_NCDESTROY still arrives in both cases, so a
    // procedure can free its state there.
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1, {Opt(WM_NCCREATE), WM_CREATE, Opt(WM_DESTROY), WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MessageName(c.message));
        Log().clear();
        // The result is set for every message but counts only where true is returned; the others
        // still get the default procedure's answer.
        TestHandler() = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
            result = c.result;
            return message == c.message;
        };
        // Create() records the null handle in windows_ as well; TearDown passes over it because
        // IsWindow is false for it.
        EXPECT_EQ(Create(), nullptr);
        EXPECT_TRUE(MatchesSequence(Log(), c.sequence));
    }
    // Unregistering fails while a window of the class exists, so success shows that both refused
    // windows are really gone. TearDown's own attempt then finds no class, and its result is
    // ignored.
    EXPECT_TRUE(UnregisterClassA(kTestClass, nullptr));  // no window of the class is left
}

TEST_F(WindowConformance, HidingAndShowingAgainSendsNoSize)
{
    HWND hWnd = Create();
    // The first show is the one that sends WM_SIZE, so it has to happen before the log is cleared.
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
    EXPECT_FALSE(ShowWindow(hWnd, SW_SHOW));
    Log().clear();
    EXPECT_TRUE(ShowWindow(hWnd, SW_HIDE));
    EXPECT_FALSE((GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE));
    EXPECT_FALSE(ShowWindow(hWnd, SW_SHOW));
    EXPECT_TRUE(
        MatchesSequence(Log(), {With(WM_SHOWWINDOW, FALSE, 0), With(WM_SHOWWINDOW, TRUE, 0), Opt(WM_ERASEBKGND)}));
}

TEST_F(WindowConformance, AnUnknownShowCommandFails)
{
    OUR_RULE("an unknown show command fails with ERROR_INVALID_PARAMETER; the platform documents none, and Wine "
             "takes it as a success that changes nothing");
    HWND hWnd = Create();
    ShowWindow(hWnd, SW_SHOW);
    // Cleared so that the branch that expects success can tell that the call left the last error
    // alone.
    SetLastError(0);
    BOOL result = ShowWindow(hWnd, 12345);
    if (conformance::OnOurLayer()) {
        EXPECT_FALSE(result);
        EXPECT_EQ(GetLastError(), 87u);
    } else {
        EXPECT_TRUE(result) << "it was visible";
        EXPECT_EQ(GetLastError(), 0u);
    }
    EXPECT_TRUE((GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE));
    EXPECT_FALSE(IsIconic(hWnd));
    EXPECT_FALSE(IsZoomed(hWnd));
}

TEST_F(WindowConformance, MoveWindowResizesAndMoves)
{
    HWND hWnd = Create();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    Log().clear();
    // The size is the outer one: 808 - 8 = 800 and 627 - 8 - 19 = 600 for the client area, and the
    // window's far corner lands at 30 + 808 = 838 and 40 + 627 = 667.
    MoveWindow(hWnd, 30, 40, 808, 627, TRUE);
    EXPECT_TRUE(MatchesSequence(Log(), {Opt(WM_ERASEBKGND), With(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600))}));
    // MoveWindow itself sent no WM_PAINT, or the sequence above would have failed. The window was
    // not painted after it was shown either, so this one paint covers both.
    Drain();
    EXPECT_EQ(Only(Log(), {WM_PAINT}).size(), 1u) << "a CS_HREDRAW | CS_VREDRAW window is repainted whole";
    RECT window{};
    GetWindowRect(hWnd, &window);
    EXPECT_EQ(window.left, 30);
    EXPECT_EQ(window.top, 40);
    EXPECT_EQ(window.right, 838);
    EXPECT_EQ(window.bottom, 667);
}

// Each placement change sends one WM_SIZE, with the new placement already in force, also where the client
// size stays what it was (a window as large as the maximised one).
TEST_F(WindowConformance, EachPlacementChangeSendsOneSizeInTheNewPlacement)
{
    struct SizeSeen {
        WPARAM kind;
        int width, height;
        BOOL zoomed, iconic;
    };
    std::vector<SizeSeen> seen;
    TestHandler() = [&](HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
        // The placement is asked for inside the message, which shows that it has changed by the
        // time WM_SIZE arrives and not merely after ShowWindow returns.
        if (message == WM_SIZE)
            seen.push_back(SizeSeen{wParam, LOWORD(lParam), HIWORD(lParam), IsZoomed(hWnd), IsIconic(hWnd)});
        return false;
    };
    // The maximised client area, as this implementation gives it, and a normal window of that client size.
    HWND probe = Create();
    ShowWindow(probe, SW_SHOWMAXIMIZED);
    RECT maximised{};
    GetClientRect(probe, &maximised);
    DestroyWindow(probe);
    const int maxWidth = maximised.right, maxHeight = maximised.bottom;
    // The outer size whose client area equals the maximised one. With it, maximising and restoring
    // change the placement but not the client size, and a layer that sent WM_SIZE only on a new
    // size would be caught.
    const support::Extent asLarge = support::OuterSize(maxWidth, maxHeight);
    // If the maximised area were no wider than the normal 692, the cases below could not tell the
    // two placements apart by size.
    ASSERT_GT(maxWidth, 692);

    struct Case {
        const char* name;
        int width, height;        // the window's outer size
        std::vector<int> before;  // show commands before the change
        int change;               // the show command under test
        WPARAM kind;              // of its one WM_SIZE
        int clientWidth, clientHeight;
        BOOL zoomed, iconic;
    };
    // A minimised window reports a 0 by 0 client area. Restoring goes back to the placement before
    // minimising, so a window minimised from maximised gets SIZE_MAXIMIZED from SW_RESTORE, not
    // SIZE_RESTORED.
    const Case cases[] = {
        {"maximise", 700, 716, {SW_SHOWNORMAL}, SW_SHOWMAXIMIZED, SIZE_MAXIMIZED, maxWidth, maxHeight, TRUE, FALSE},
        {"restore from maximised", 700, 716, {SW_SHOWMAXIMIZED}, SW_RESTORE, SIZE_RESTORED, 692, 689, FALSE, FALSE},
        {"minimise", 700, 716, {SW_SHOWNORMAL}, SW_MINIMIZE, SIZE_MINIMIZED, 0, 0, FALSE, TRUE},
        {"restore from minimised",
         700,
         716,
         {SW_SHOWNORMAL, SW_MINIMIZE},
         SW_RESTORE,
         SIZE_RESTORED,
         692,
         689,
         FALSE,
         FALSE},
        {"restore, minimised from maximised",
         700,
         716,
         {SW_SHOWMAXIMIZED, SW_MINIMIZE},
         SW_RESTORE,
         SIZE_MAXIMIZED,
         maxWidth,
         maxHeight,
         TRUE,
         FALSE},
        {"maximise at the same size",
         asLarge.width,
         asLarge.height,
         {SW_SHOWNORMAL},
         SW_SHOWMAXIMIZED,
         SIZE_MAXIMIZED,
         maxWidth,
         maxHeight,
         TRUE,
         FALSE},
        {"restore at the same size",
         asLarge.width,
         asLarge.height,
         {SW_SHOWMAXIMIZED},
         SW_RESTORE,
         SIZE_RESTORED,
         maxWidth,
         maxHeight,
         FALSE,
         FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hWnd = Create(c.width, c.height);
        for (int command : c.before)
            ShowWindow(hWnd, command);
        Drain();
        // Drops the sizes that creating and preparing the window caused, after Drain has
        // dispatched whatever they left queued. Only the change under test is counted.
        seen.clear();
        ShowWindow(hWnd, c.change);
        Drain();
        // Checked after a second Drain, so a late WM_SIZE for the same change counts as a
        // duplicate. It also guards seen[0]: on failure the test ends here and TearDown destroys
        // the window.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, c.kind);
        EXPECT_EQ(seen[0].width, c.clientWidth);
        EXPECT_EQ(seen[0].height, c.clientHeight);
        EXPECT_EQ(seen[0].zoomed, c.zoomed);
        EXPECT_EQ(seen[0].iconic, c.iconic);
        DestroyWindow(hWnd);
    }
}

// InvalidateRect adds its rectangle, clipped to the client area, to the update region; BeginPaint's rcPaint
// is the region's bounds.
TEST_F(WindowConformance, TheUpdateRegionIsWhatWasInvalidatedAndRcPaintItsBounds)
{
    std::vector<RECT> painted;
    // The handler takes WM_PAINT over completely. BeginPaint is what empties the update region;
    // without it the window would stay invalid and Drain would get WM_PAINT without end. Returning
    // true keeps the default procedure from painting a second time.
    TestHandler() = [&](HWND hWnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        painted.push_back(ps.rcPaint);
        EndPaint(hWnd, &ps);
        result = 0;
        return true;
    };
    HWND hWnd = Create(300, 200);  // a 292x173 client area
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    Drain();
    // Recognised by its left edge alone, so no real rectangle in the table may start at -1.
    const RECT whole{-1, -1, -1, -1};  // InvalidateRect's null rectangle
    struct Case {
        const char* name;
        std::vector<RECT> invalidated;
        int paints;
        RECT rcPaint;
    };
    // The client area is 300 - 8 = 292 by 200 - 27 = 173. So {280, -5, 400, 30} is cut to {280, 0,
    // 292, 30}, and a rectangle starting at 300 leaves nothing to paint. The one from 5 to 5 has
    // no width and adds nothing either. Two separate rectangles give one paint, whose bounds
    // enclose both.
    const Case cases[] = {
        {"one", {{10, 20, 30, 40}}, 1, {10, 20, 30, 40}},
        {"two apart", {{10, 10, 20, 20}, {50, 60, 70, 80}}, 1, {10, 10, 70, 80}},
        {"one inside another", {{10, 10, 100, 100}, {20, 20, 30, 30}}, 1, {10, 10, 100, 100}},
        {"past the edges", {{280, -5, 400, 30}}, 1, {280, 0, 292, 30}},
        {"wholly outside", {{300, 10, 320, 20}}, 0, {}},
        {"empty", {{5, 5, 5, 9}}, 0, {}},
        {"all", {whole}, 1, {0, 0, 292, 173}},
        {"a part, then all", {{5, 5, 6, 6}, whole}, 1, {0, 0, 292, 173}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        painted.clear();
        for (const RECT& r : c.invalidated)
            InvalidateRect(hWnd, r.left == -1 ? nullptr : &r, FALSE);
        // UpdateWindow sends the paint directly; the Drain after it would bring out a second one,
        // which the count below does not allow.
        UpdateWindow(hWnd);
        Drain();
        ASSERT_EQ(static_cast<int>(painted.size()), c.paints);
        // Nothing was recorded in these cases, so painted[0] must not be read.
        if (c.paints == 0)
            continue;
        EXPECT_EQ(painted[0].left, c.rcPaint.left);
        EXPECT_EQ(painted[0].top, c.rcPaint.top);
        EXPECT_EQ(painted[0].right, c.rcPaint.right);
        EXPECT_EQ(painted[0].bottom, c.rcPaint.bottom);
    }
}

// The default erase fills the update region with the class brush, and nothing else of the client area.
TEST_F(WindowConformance, TheDefaultEraseFillsOnlyTheRegion)
{
    HWND hWnd = Create(300, 200);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    Drain();
    HDC hdc = GetDC(hWnd);
    RECT client{};
    GetClientRect(hWnd, &client);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Drawn outside WM_PAINT on a window that is already valid, so the blue stays until something
    // erases it. Any pixel that turns white below was erased with the class's white brush.
    FillRect(hdc, &client, blue);
    DeleteObject(blue);
    ReleaseDC(hWnd, hdc);
    const RECT a{10, 10, 30, 20}, b{40, 30, 60, 50};
    // Both rectangles are invalidated before the update, so a single erase has to deal with a
    // region of two separate parts.
    InvalidateRect(hWnd, &a, TRUE);
    InvalidateRect(hWnd, &b, TRUE);
    UpdateWindow(hWnd);
    Drain();
    const COLORREF white = RGB(255, 255, 255), shown = RGB(0, 0, 255);
    const struct {
        int x, y;
        // Right and bottom edges are exclusive: (29, 19) is the last pixel of the first rectangle
        // and (30, 19) is outside it. (35, 25) and (20, 40) lie within the bounds of the two, {10,
        // 10, 60, 50}, but in neither, so they would turn white if the erase filled the bounds.
        COLORREF colour;
    } points[] = {{10, 10, white}, {29, 19, white}, {30, 19, shown}, {40, 30, white},  {59, 49, white},
                  {35, 25, shown}, {20, 40, shown}, {5, 5, shown},   {200, 100, shown}};
    hdc = GetDC(hWnd);
    for (const auto& p : points)
        EXPECT_EQ(GetPixel(hdc, p.x, p.y), p.colour) << p.x << "," << p.y;
    ReleaseDC(hWnd, hdc);
}

TEST_F(WindowConformance, FrameMetricsAreTheClassicPlatformsOwn)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
    EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);

    struct Case {
        DWORD style;
        RECT outer;
    };
    // Each row grows a 692 by 689 client area. The sizing frame adds 4 on each side and the
    // caption 19 on top, so the top is -(4 + 19) = -23 and the bottom 689 + 4 = 693. WS_CAPTION
    // alone has the 3 pixel dialog frame, giving -(3 + 19) = -22.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, {-4, -23, 696, 693}},
        {WS_CAPTION, {-3, -22, 695, 692}},
        {WS_DLGFRAME, {-3, -3, 695, 692}},
        {WS_BORDER, {-1, -1, 693, 690}},
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 692, 689};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, FALSE, 0));
        EXPECT_EQ(rect.left, c.outer.left) << std::hex << c.style;
        EXPECT_EQ(rect.top, c.outer.top) << std::hex << c.style;
        EXPECT_EQ(rect.right, c.outer.right) << std::hex << c.style;
        EXPECT_EQ(rect.bottom, c.outer.bottom) << std::hex << c.style;
    }

    // The same metrics seen from a real window. Create() places it at 10, 10, so its far corner is
    // 710, 726; a client rectangle starts at 0, 0, so its right and bottom are the width and
    // height.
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
}

// Frames the documentation leaves open: WS_OVERLAPPED alone, which AdjustWindowRectEx excludes, and a
// sizing frame without a border.
TEST_F(WindowConformance, FramesOfStylesLeftOpen)
{
    OUR_RULE("a sizing frame alone is the 4 pixels of SM_CXFRAME; Wine makes it 3");
    const int sizing = conformance::OnOurLayer() ? 4 : 3;
    // WS_OVERLAPPED has no bits set, so the rectangle comes back as it went in. The sizing frame
    // has no caption and grows all four sides alike, to 692 + 4 = 696 on our layer.
    const std::pair<DWORD, RECT> cases[] = {{WS_OVERLAPPED, {0, 0, 692, 689}},
                                            {WS_THICKFRAME, {-sizing, -sizing, 692 + sizing, 689 + sizing}}};
    for (const auto& [style, outer] : cases) {
        RECT rect{0, 0, 692, 689};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, style, FALSE, 0));
        EXPECT_EQ(rect.left, outer.left) << std::hex << style;
        EXPECT_EQ(rect.top, outer.top) << std::hex << style;
        EXPECT_EQ(rect.right, outer.right) << std::hex << style;
        EXPECT_EQ(rect.bottom, outer.bottom) << std::hex << style;
    }
}

TEST_F(WindowConformance, WindowTextAndStyleReadBack)
{
    HWND hWnd = Create(700, 716, kOverlapped, "hello");
    char text[8];
    EXPECT_EQ(GetWindowTextA(hWnd, text, sizeof text), 5);
    EXPECT_STREQ(text, "hello");
    // The size includes the terminating null, so 3 leaves room for two characters. The return
    // value counts the characters copied, without the null.
    EXPECT_EQ(GetWindowTextA(hWnd, text, 3), 2);
    EXPECT_STREQ(text, "he");
    // Creation adds WS_CLIPSIBLINGS to a top-level window, and the window edge to the extended
    // style, though the caller asked for neither.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)), kOverlapped | WS_CLIPSIBLINGS);
    EXPECT_EQ(GetWindowLongA(hWnd, GWL_EXSTYLE), WS_EX_WINDOWEDGE);
    ShowWindow(hWnd, SW_SHOWMINIMIZED);
    // Being visible and being minimised are kept as bits of the style, so showing the window
    // changes what GWL_STYLE reads back.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)),
              kOverlapped | WS_CLIPSIBLINGS | WS_VISIBLE | WS_MINIMIZE);
    EXPECT_EQ(FindWindowA("test class", nullptr), hWnd);  // class names ignore case
    EXPECT_EQ(FindWindowA(nullptr, "hello"), hWnd);
    // Class and title must both match: the class exists here, but no window of it has this title.
    EXPECT_EQ(FindWindowA(kTestClass, "other"), nullptr);
}

TEST_F(WindowConformance, ClassRegistrationRules)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LoggingProc;
    // SetUp has already registered this name in other capitals, so this is a duplicate.
    wc.lpszClassName = "TEST CLASS";
    SetLastError(0);
    EXPECT_EQ(RegisterClassExA(&wc), 0) << "names ignore case";
    EXPECT_EQ(GetLastError(), 1410u);

    wc.lpszClassName = "Another";
    // The structure's size is checked before the class is accepted; the same fields register once
    // it is right.
    wc.cbSize = 0;
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), 87u);
    wc.cbSize = sizeof wc;
    ATOM atom = RegisterClassExA(&wc);
    ASSERT_NE(atom, 0);
    // The atom stands in for the class name, packed into the pointer argument. This window is not
    // in windows_, so the test has to destroy it itself, and must do so before the class can go.
    HWND byAtom = CreateWindowExA(0, MAKEINTRESOURCEA(atom), "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsWindow(byAtom));
    // Refused while byAtom is alive. After DestroyWindow the same call succeeds, in any capitals,
    // and a repeat fails with a different error because the class no longer exists.
    EXPECT_FALSE(UnregisterClassA("Another", nullptr));
    EXPECT_EQ(GetLastError(), 1412u);
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClassA("another", nullptr));
    EXPECT_FALSE(UnregisterClassA("Another", nullptr));
    EXPECT_EQ(GetLastError(), 1411u);
    EXPECT_EQ(CreateWindowExA(0, "Another", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowConformance, AWindowOfNoClassSaysItCannotFindTheClass)
{
    OUR_RULE("the layer sets ERROR_CANNOT_FIND_WND_CLASS (1407), Wine ERROR_CLASS_DOES_NOT_EXIST (1411); the "
             "documentation names neither");
    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, "No Such Class", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), conformance::OnOurLayer() ? 1407u : 1411u);
}

TEST_F(WindowConformance, BadWindowHandlesFailWithoutHarm)
{
    HWND destroyed = Create();
    DestroyWindow(destroyed);
    HWND reused = Create();  // takes the freed slot: the stale handle must not reach it
    // A live handle, but of a GDI object: the window calls must check the kind of a handle and not
    // just that it is in use.
    HWND foreign = reinterpret_cast<HWND>(GetStockObject(WHITE_BRUSH));
    HWND forged = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x2FFF0042));
    struct Case {
        const char* name;
        HWND hWnd;
    };
    const Case cases[] = {{"null", nullptr}, {"destroyed", destroyed}, {"gdi object", foreign}, {"forged", forged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with known values so that the check on left shows that the failed calls did not
        // write to it.
        RECT rect{1, 2, 3, 4};
        EXPECT_FALSE(IsWindow(c.hWnd));
        SetLastError(0);
        EXPECT_FALSE(ShowWindow(c.hWnd, SW_SHOW));
        EXPECT_EQ(GetLastError(), 1400u);
        EXPECT_FALSE(GetClientRect(c.hWnd, &rect));
        EXPECT_FALSE(GetWindowRect(c.hWnd, &rect));
        EXPECT_EQ(rect.left, 1);
        if (c.hWnd != nullptr) {  // null is the screen
            EXPECT_EQ(GetDC(c.hWnd), nullptr);
        }
        EXPECT_EQ(SendMessageA(c.hWnd, WM_USER, 0, 0), 0);
        EXPECT_FALSE(DestroyWindow(c.hWnd));
        EXPECT_FALSE(MoveWindow(c.hWnd, 0, 0, 10, 10, TRUE));
        MSG msg;
        if (c.hWnd != nullptr) {  // null is the thread itself for these
            EXPECT_EQ(SetTimer(c.hWnd, 1, 100, nullptr), 0u);
            EXPECT_FALSE(PostMessageA(c.hWnd, WM_USER, 0, 0));
            // An invalid window gives -1, neither 0 for quit nor a positive message result. A loop
            // that tests only for non-zero would run on; RunLoop therefore compares with > 0.
            EXPECT_EQ(GetMessageA(&msg, c.hWnd, 0, 0), -1);
            EXPECT_FALSE(PeekMessageA(&msg, c.hWnd, 0, 0, PM_REMOVE));
        }
        PAINTSTRUCT ps;
        EXPECT_EQ(BeginPaint(c.hWnd, &ps), nullptr);
    }
    EXPECT_TRUE(IsWindow(reused));
    // Removes the messages of the windows' own creation and destruction. What is checked is the
    // queue: a post wrongly accepted for the stale handle would be dispatched to the reused window
    // by Drain.
    Log().clear();
    Drain();
    EXPECT_TRUE(Log().empty()) << "nothing reached the live window: " << Describe(Log());
}

// UpdateWindow fails, by its documentation, where there is no window to update.
TEST_F(WindowConformance, UpdateWindowFailsOnAHandleThatNamesNoWindow)
{
    SetLastError(0);
    EXPECT_FALSE(UpdateWindow(nullptr));
    EXPECT_EQ(GetLastError(), 1400u);

    WINE_DEPARTS("UpdateWindow returns TRUE for a destroyed window or a handle of another kind");
    HWND destroyed = Create();
    DestroyWindow(destroyed);
    // A stale handle and a live one of the wrong kind; null is checked above, where both sides
    // agree.
    for (HWND hWnd : {destroyed, reinterpret_cast<HWND>(GetStockObject(WHITE_BRUSH))})
        EXPECT_EQ(UpdateWindow(hWnd), conformance::OnWine() ? TRUE : FALSE);
}

TEST_F(WindowConformance, TheScreenDc)
{
    OUR_RULE("the layer has no DC for the whole screen; GetDC(NULL) gives none");
    // Where a screen DC is given, it has to be released with the same null window; on our layer
    // there is nothing to release.
    HDC screen = GetDC(nullptr);
    if (conformance::OnOurLayer()) {
        EXPECT_EQ(screen, nullptr);
    } else {
        EXPECT_NE(screen, nullptr);
        EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    }
}

}  // namespace
