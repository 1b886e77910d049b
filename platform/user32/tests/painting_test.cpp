// Painting: the default procedure fills the class brush; size changes, restoring and uncovering make the
// window invalid; the host presents each window once the thread has finished drawing, whole frames only.
// window_conformance_test.cpp has the painting messages that run on the platform too.
#include "host_window.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

class Painting : public WindowTest {
protected:
    // Every pixel of the window's surface; the first that differs is named.
    static ::testing::AssertionResult Filled(uint32_t colour)
    {
        host::Surface surface = headless::Pixels(HostWindow());
        if (surface.pixels == nullptr)
            return ::testing::AssertionFailure() << "no pixels";
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x)
                if (PixelAt(x, y) != colour)
                    return ::testing::AssertionFailure()
                           << std::hex << "pixel (" << std::dec << x << ", " << y << ") is 0x" << std::hex
                           << PixelAt(x, y) << ", not 0x" << colour;
        return ::testing::AssertionSuccess();
    }

    HWND CreateShown(int width = 300, int height = 200)
    {
        HWND hWnd = Create(width, height);
        ShowWindow(hWnd, SW_SHOWNORMAL);
        UpdateWindow(hWnd);
        Drain();
        Log().clear();
        return hWnd;
    }

    static void FillClient(HWND hWnd, COLORREF colour)
    {
        RECT client;
        GetClientRect(hWnd, &client);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(GetDC(hWnd), &client, brush);
        DeleteObject(brush);
    }
};

TEST_F(Painting, TheDefaultProcedurePaintsTheClassBrush)
{
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RegisterTestClass(CS_HREDRAW | CS_VREDRAW, red);
    CreateShown();
    EXPECT_TRUE(Filled(0xFF0000));
    EXPECT_EQ(headless::PresentCount(HostWindow()), 1);
    UnregisterClassA(kTestClass, nullptr);
    for (HWND hWnd : windows_)
        DestroyWindow(hWnd);
    DeleteObject(red);
}

TEST_F(Painting, WithoutAClassBrushNothingIsErasedAndBeginPaintSaysSo)
{
    RegisterTestClass(CS_HREDRAW | CS_VREDRAW, nullptr);
    BOOL erase = FALSE;
    RECT paint{};
    TestHandler() = [&](HWND hWnd, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        erase = ps.fErase;
        paint = ps.rcPaint;
        EndPaint(hWnd, &ps);
        return true;
    };
    HWND hWnd = Create(300, 200);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    EXPECT_TRUE(erase);
    EXPECT_EQ(paint.right, 292);
    EXPECT_EQ(paint.bottom, 173);
    EXPECT_TRUE(Filled(kBlack));
}

struct HostChange {
    const char* name;
    std::function<void(uint64_t)> script;
    std::vector<Expected> messages;
    int clientWidth, clientHeight;
};

TEST_F(Painting, TheUsersChangesArriveAsMessagesAndRepaintWhite)
{
    const HostChange cases[] = {
        {"resize",
         [](uint64_t t) { headless::ResizeAt(t, 2000, 1500); },
         {With(WM_SIZE, SIZE_RESTORED, MAKELPARAM(2000, 1500)), WM_PAINT, WM_ERASEBKGND},
         2000,
         1500},
        {"maximise",
         [](uint64_t t) { headless::MaximizeAt(t); },
         {With(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1912, 1053)), WM_PAINT, WM_ERASEBKGND},
         1912,
         1053},
        {"uncover", [](uint64_t t) { headless::UncoverAt(t); }, {WM_PAINT, WM_ERASEBKGND}, 292, 173},
        {"minimise", [](uint64_t t) { headless::MinimizeAt(t); }, {With(WM_SIZE, SIZE_MINIMIZED, 0)}, 0, 0},
        {"minimise and restore",
         [](uint64_t t) {
             headless::MinimizeAt(t);
             headless::RestoreAt(t + 10);
         },
         {With(WM_SIZE, SIZE_MINIMIZED, 0), With(WM_SIZE, SIZE_RESTORED, MAKELPARAM(292, 173)), WM_PAINT,
          WM_ERASEBKGND},
         292,
         173},
    };
    for (const HostChange& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hWnd = CreateShown();
        FillClient(hWnd, RGB(0, 0, 255));
        c.script(100);
        headless::At(200, [] {});
        MSG msg;
        // Runs the thread until the clock passes the changes.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.time < 200)
            DispatchMessageA(&msg);
        Drain();
        EXPECT_TRUE(MatchesSequence(Log(), c.messages));
        RECT client;
        GetClientRect(hWnd, &client);
        EXPECT_EQ(client.right, c.clientWidth);
        EXPECT_EQ(client.bottom, c.clientHeight);
        if (c.clientWidth > 0) {
            EXPECT_TRUE(Filled(kWhite));
        }
        DestroyWindow(hWnd);
        headless::Reset();
        Log().clear();
    }
}

TEST_F(Painting, EachFrameIsPresentedWholeAndOnce)
{
    HWND hWnd = CreateShown(108, 127);  // a 100x100 client area
    int presentsBefore = headless::PresentCount(HostWindow());
    std::vector<std::string> torn;
    int frames = 0;
    headless::OnPresent([&](host::WindowId, const host::Surface& surface) {
        uint32_t first = surface.pixels[0];
        uint32_t last =
            surface.pixels[static_cast<size_t>(surface.height - 1) * (surface.pitch / 4) + surface.width - 1];
        if (first != last)
            torn.push_back("frame " + std::to_string(frames));
        ++frames;
    });
    // Each tick draws its frame in two halves, a new colour per tick.
    TestHandler() = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_TIMER) {
            HBRUSH brush = CreateSolidBrush(RGB(0, 0, 10 * static_cast<int>(GetTickCount() / 100)));
            RECT top{0, 0, 100, 50}, bottom{0, 50, 100, 100};
            FillRect(GetDC(w), &top, brush);
            FillRect(GetDC(w), &bottom, brush);
            DeleteObject(brush);
        }
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return false;
    };
    SetTimer(hWnd, 1, 100, nullptr);
    headless::CloseAt(1050);
    RunLoop();
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(headless::PresentCount(HostWindow()), presentsBefore + 10);
    EXPECT_TRUE(torn.empty()) << torn.front();
}

// When an uncover or a resize comes with a due tick, the white paint goes first and the tick draws over
// it; the other order would show white for a whole period.
TEST_F(Painting, ATickDueWithAPaintDrawsAfterIt)
{
    const HostChange cases[] = {
        {"uncover", [](uint64_t t) { headless::UncoverAt(t); }, {WM_PAINT, WM_ERASEBKGND, WM_TIMER}, 292, 173},
        {"resize",
         [](uint64_t t) { headless::ResizeAt(t, 400, 300); },
         {WM_SIZE, WM_PAINT, WM_ERASEBKGND, WM_TIMER},
         400,
         300},
    };
    for (const HostChange& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Reset();
        HWND hWnd = CreateShown();
        TestHandler() = [](HWND w, UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message == WM_TIMER)
                FillClient(w, RGB(0, 0, 255));
            return false;
        };
        SetTimer(hWnd, 1, 100, nullptr);
        c.script(100);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageA(&msg);
            if (msg.message == WM_TIMER)
                break;
        }
        Drain();
        EXPECT_TRUE(MatchesSequence(Only(Log(), {WM_SIZE, WM_PAINT, WM_ERASEBKGND, WM_TIMER}), c.messages));
        EXPECT_EQ(PixelAt(c.clientWidth - 1, c.clientHeight - 1), 0x0000FFu) << "the tick's frame was erased";
        TestHandler() = nullptr;
        DestroyWindow(hWnd);
        Log().clear();
    }
}

// The host is given the union of what each drawing call changed since the last present, trimmed by gdi32's
// clipping, and nothing of what was drawn before.
TEST_F(Painting, ThePresentNamesTheUnionOfWhatWasDrawn)
{
    HWND hWnd = CreateShown(308, 227);  // a 300x200 client area
    HDC hdc = GetDC(hWnd);
    HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
    RECT first{10, 20, 30, 25};
    FillRect(hdc, &first, brush);
    Drain();
    SetPixel(hdc, 50, 40, RGB(1, 2, 3));
    RECT beyond{290, 5, 400, 7};  // clipped at the right edge
    FillRect(hdc, &beyond, brush);
    Drain();
    DeleteObject(brush);
    host::Rect presented = headless::Windows().back().presented;
    EXPECT_EQ(presented.x, 50);
    EXPECT_EQ(presented.y, 5);
    EXPECT_EQ(presented.width, 250);
    EXPECT_EQ(presented.height, 36);
}

// An uncovered window's host may have lost what it showed: the layer presents the whole surface again,
// though the white the default procedure paints again was there already.
TEST_F(Painting, AnUncoveredWindowIsPresentedWhole)
{
    HWND hWnd = CreateShown();
    int before = headless::PresentCount(HostWindow());
    headless::UncoverAt(host::Now() + 50);
    SetTimer(hWnd, 1, 100, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER)
        DispatchMessageA(&msg);
    KillTimer(hWnd, 1);
    Drain();
    EXPECT_EQ(headless::PresentCount(HostWindow()), before + 1);
    RECT client;
    GetClientRect(hWnd, &client);
    EXPECT_EQ(headless::Windows().back().presented.width, client.right);
    EXPECT_EQ(headless::Windows().back().presented.height, client.bottom);
}

// A size change the window manager reports at the size the window had changes nothing: the surface keeps
// what was painted, and the screen shows it.
TEST_F(Painting, AResizeToTheSameSizeKeepsWhatWasPainted)
{
    HWND hWnd = CreateShown(308, 227);  // a 300x200 client area
    std::vector<uint32_t> screen;
    headless::OnPresent([&](host::WindowId, const host::Surface& surface) {
        screen.assign(surface.pixels, surface.pixels + surface.width * surface.height);
    });
    FillClient(hWnd, RGB(0, 0, 255));
    Drain();
    headless::ResizeAt(host::Now() + 10, 300, 200);
    conformance::Wait(20);
    Drain();
    EXPECT_TRUE(Only(Log(), {WM_SIZE, WM_PAINT}).empty()) << Describe(Log());
    EXPECT_TRUE(Filled(0x0000FF));
    EXPECT_EQ(screen, std::vector<uint32_t>(300 * 200, 0x0000FF));
}

// Another window moving off parts of ours: the display shows white there; the layer repaints only those
// parts (the class brush's white here), presents what it repainted, and the rest keeps the last frame.
TEST_F(Painting, AnExposeOfPartsRepaintsAndPresentsOnlyWhatWasRepainted)
{
    struct Case {
        const char* name;
        std::vector<host::Rect> uncovered;
        host::Rect presented;
    };
    const Case cases[] = {
        {"a part", {{20, 30, 40, 50}}, {20, 30, 40, 50}},
        {"past the edge", {{280, 150, 40, 50}}, {280, 150, 12, 23}},
        {"two parts", {{10, 10, 20, 20}, {100, 50, 10, 10}}, {10, 10, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hWnd = CreateShown();  // a 292x173 client area
        std::vector<uint32_t> screen;
        headless::OnPresent([&](host::WindowId, const host::Surface& surface) {
            screen.assign(surface.pixels, surface.pixels + surface.width * surface.height);
        });
        FillClient(hWnd, RGB(0, 0, 255));
        Drain();
        std::vector<RECT> painted;
        TestHandler() = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT& result) {
            if (message != WM_PAINT)
                return false;
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            painted.push_back(ps.rcPaint);
            EndPaint(w, &ps);
            result = 0;
            return true;
        };
        for (const host::Rect& part : c.uncovered)
            headless::UncoverAt(host::Now() + 10, part);
        conformance::Wait(20);
        Drain();
        ASSERT_EQ(painted.size(), 1u);
        EXPECT_EQ(painted[0].left, c.presented.x);
        EXPECT_EQ(painted[0].bottom, c.presented.y + c.presented.height);
        host::Rect presented = headless::Windows().back().presented;
        EXPECT_EQ(presented.x, c.presented.x);
        EXPECT_EQ(presented.y, c.presented.y);
        EXPECT_EQ(presented.width, c.presented.width);
        EXPECT_EQ(presented.height, c.presented.height);
        ASSERT_EQ(screen.size(), 292u * 173u);
        for (int y = 0; y < 173; ++y)
            for (int x = 0; x < 292; ++x) {
                bool uncovered = false;
                for (const host::Rect& r : c.uncovered)
                    uncovered = uncovered || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
                ASSERT_EQ(screen[static_cast<size_t>(y) * 292 + x], uncovered ? kWhite : 0x0000FFu) << x << "," << y;
            }
        TestHandler() = nullptr;
        headless::OnPresent(nullptr);
        DestroyWindow(hWnd);
    }
}

TEST_F(Painting, HiddenAndMinimisedWindowsAreNotPresented)
{
    HWND hWnd = CreateShown();
    int before = headless::PresentCount(HostWindow());
    ShowWindow(hWnd, SW_HIDE);
    FillClient(hWnd, RGB(1, 2, 3));
    Drain();
    ShowWindow(hWnd, SW_SHOWMINIMIZED);
    FillClient(hWnd, RGB(1, 2, 3));
    Drain();
    EXPECT_EQ(headless::PresentCount(HostWindow()), before);
    ShowWindow(hWnd, SW_RESTORE);
    Drain();
    EXPECT_EQ(headless::PresentCount(HostWindow()), before + 1);
    EXPECT_TRUE(Filled(kWhite));
}

TEST_F(Painting, TheWindowKeepsOneDeviceContext)
{
    HWND hWnd = CreateShown();
    HDC hdc = GetDC(hWnd);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(ReleaseDC(hWnd, hdc), 1);
    EXPECT_EQ(GetDC(hWnd), hdc);
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(hWnd, &ps), hdc);
    EndPaint(hWnd, &ps);
    HWND other = Create();
    EXPECT_NE(GetDC(other), hdc);
    EXPECT_EQ(ReleaseDC(other, hdc), 0);
}

}  // namespace
