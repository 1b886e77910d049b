// The whole program on the headless host, from WinMain to its exit code: the class and the window it
// makes, the first size before the window is shown, closing, a minimised start, and no window at all.
#include "headless_program_fixture.h"

#include "host/headless/audio_capture.h"
#include "shell/window_procedure.h"

namespace {

using namespace program_test;

using ProgramLifecycle = HeadlessProgram;

TEST_F(ProgramLifecycle, TheClassAndTheWindowCarryTheirFields)
{
    // The callback runs inside Run, and an ASSERT there leaves only the lambda, so this flag is
    // what proves the callback was reached at all.
    bool looked = false;
    headless::At(50, [&] {
        looked = true;
        HWND hWnd = FindWindowA(kClass, nullptr);
        ASSERT_NE(hWnd, nullptr);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        ASSERT_TRUE(GetClassInfoExA(ModuleInstance(), kClass, &wc));
        EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
        EXPECT_EQ(wc.lpfnWndProc, WndProc);
        EXPECT_EQ(wc.cbClsExtra, 0);
        EXPECT_EQ(wc.cbWndExtra, 0);
        EXPECT_EQ(wc.hInstance, ModuleInstance());
        EXPECT_EQ(wc.hIcon, LoadIconA(nullptr, IDI_WINLOGO));
        EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
        EXPECT_EQ(wc.hbrBackground, GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(wc.lpszMenuName, nullptr);
        EXPECT_STREQ(wc.lpszClassName, kClass);
        EXPECT_NE(wc.hIconSm, nullptr);
        EXPECT_EQ(wc.hIconSm, LoadIconA(ModuleInstance(), MAKEINTRESOURCEA(32512)));

        char title[80] = {};
        EXPECT_EQ(GetWindowTextA(hWnd, title, sizeof title), 46);
        EXPECT_STREQ(title, kTitle);
        // 0x00CF0000 is WS_OVERLAPPEDWINDOW; the expected style also has the clip-siblings bit,
        // which Windows adds to top-level windows by itself, and the visible bit, set by time 50.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)), 0x00CF0000u | WS_CLIPSIBLINGS | WS_VISIBLE);
        EXPECT_EQ(GetWindowLongA(hWnd, GWL_EXSTYLE), WS_EX_WINDOWEDGE);
        RECT window{}, client{};
        GetWindowRect(hWnd, &window);
        GetClientRect(hWnd, &client);
        EXPECT_EQ(window.left, 10);
        EXPECT_EQ(window.top, 10);
        // The outer size is 700x716, from 10 to 710 and 10 to 726; the frame takes 8 columns and
        // 27 rows of it, which leaves the 692x689 client area.
        EXPECT_EQ(window.right, 710);
        EXPECT_EQ(window.bottom, 726);
        EXPECT_EQ(client.right, 692);
        EXPECT_EQ(client.bottom, 689);
    });
    headless::CloseAt(60);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(looked);

    ASSERT_EQ(headless::Windows().size(), 1u);
    headless::WindowInfo info = headless::Windows()[0];
    EXPECT_EQ(info.title, kTitle);
    EXPECT_EQ(info.x, 10);
    EXPECT_EQ(info.y, 10);
    EXPECT_EQ(info.clientWidth, 692);
    EXPECT_EQ(info.clientHeight, 689);
    EXPECT_EQ(info.iconWidth, 32) << "the program's own icon, for the host's frame";
    EXPECT_EQ(info.iconHeight, 32);
}

TEST_F(ProgramLifecycle, TheFirstSizeComesBeforeTheWindowIsShownAndTheFirstPaintIsWhite)
{
    RECT clientWhenShown{-1, -1, -1, -1};
    BITMAP back{};
    // Copied at the moment of showing, because reading the surface after Run could not tell
    // whether the size came before or after it.
    headless::OnShow([&](host::WindowId) {
        clientWhenShown = surface.rcClient;
        GetObjectA(surface.hbmBack, sizeof back, &back);
    });
    RecordPresents();
    // Closing at 150 leaves time for the paint at 0 and the single tick at 100, the two presents
    // checked below.
    headless::CloseAt(150);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(clientWhenShown.right, 692);
    EXPECT_EQ(clientWhenShown.bottom, 689);
    EXPECT_EQ(back.bmWidth, 692) << "the back buffer follows the client area";
    EXPECT_EQ(back.bmHeight, 689);
    ASSERT_GE(presents_.size(), 2u);
    EXPECT_EQ(presents_[0].time, 0u);
    EXPECT_TRUE(presents_[0].white);
    EXPECT_EQ(presents_[1].time, 100u);
    EXPECT_FALSE(presents_[1].white);
}

TEST_F(ProgramLifecycle, MusicStartsAfterThePicturesAndBeforeTheSurface)
{
    // When the music starts, the pictures are loaded and the surface is not made yet.
    bool started = false, picturesLoaded = false, surfaceMade = true;
    // The three flags start at the values that fail, so a hook that is never called cannot pass.
    headless::OnAudioOpened([&] {
        started = true;
        picturesLoaded = pictures.hbmSprite && pictures.hbmMask && pictures.hbmBackground;
        surfaceMade = surface.hdcWindow != nullptr;
    });
    headless::CloseAt(150);
    EXPECT_EQ(Run(), 0);
    // EndOfProcess clears the present and show hooks but not this one, which refers to locals of
    // this test.
    headless::OnAudioOpened(nullptr);
    EXPECT_TRUE(started);
    EXPECT_TRUE(picturesLoaded);
    EXPECT_FALSE(surfaceMade);
}

TEST_F(ProgramLifecycle, ClosingDeletesThePicturesAndEndsWithZero)
{
    // Ticks come every 100 ms, so the ones from 100 to 1000 have run by 1050 and frameCount ends
    // at 10.
    headless::CloseAt(1050);
    // Whatever the command line says, nothing changes.
    EXPECT_EQ(Run(SW_SHOWDEFAULT, "-minimized /nosound --size=10x10"), 0);
    EXPECT_EQ(frameCount, 10);
    EXPECT_FALSE(headless::Windows()[0].placement == host::Placement::Minimized);
    EXPECT_TRUE(headless::Windows()[0].destroyed);
    EXPECT_TRUE(headless::Dialogs().empty());
    // The variables may still hold the old handle values; GetObjectType gives 0 for a handle that
    // no longer names an object.
    for (HBITMAP picture : {pictures.hbmSprite, pictures.hbmMask, pictures.hbmBackground})
        EXPECT_EQ(GetObjectType(picture), 0u) << "a picture outlived the window";

    // Nothing of ours stays selected: the back surface holds its own bitmap again, the source surface
    // none of the pictures, and the back buffer is free to go.
    EXPECT_EQ(SelectObject(surface.hdcBack, surface.hbmBackDefault), surface.hbmBackDefault);
    // SelectObject returns what was selected before, so putting a throwaway bitmap into the source
    // surface reveals what it held.
    HBITMAP probe = CreateCompatibleBitmap(surface.hdcBack, 1, 1);
    HGDIOBJ sourceHeld = SelectObject(surface.hdcSource, probe);
    EXPECT_NE(sourceHeld, nullptr);
    for (HBITMAP picture : {pictures.hbmSprite, pictures.hbmMask, pictures.hbmBackground})
        EXPECT_NE(sourceHeld, picture);
    // The probe has to come out of the surface before DeleteObject, as GDI does not delete a
    // selected bitmap, and a leftover would fail the live-object count in EndOfProcess.
    SelectObject(surface.hdcSource, sourceHeld);
    DeleteObject(probe);
    EXPECT_EQ(GetObjectType(surface.hbmBack), static_cast<DWORD>(OBJ_BITMAP));
}

TEST_F(ProgramLifecycle, StartedMinimisedTheCycleGoesOnUnseen)
{
    int frameCountWhileMinimised = -1;
    headless::At(1040, [&] { frameCountWhileMinimised = frameCount; });
    headless::RestoreAt(1050);
    headless::CloseAt(1250);
    std::vector<std::string> wrong;
    // The tick at 1100 is the eleventh and leaves frameCount at 11, so it drew from background row
    // 717 - 11 = 706. A difference is kept here and reported after Run.
    RecordPresents([&](const Presented& p, const Image& image) {
        if (p.time != 1100)
            return;
        ::testing::AssertionResult same = SameImage(ComposeFrame(Shipped(), 706, 692, 689), image, 0, "restored-1100");
        if (!same)
            wrong.push_back(same.message());
    });
    EXPECT_EQ(Run(SW_SHOWMINIMIZED), 0);
    EXPECT_EQ(frameCountWhileMinimised, 10);
    ASSERT_FALSE(presents_.empty());
    EXPECT_EQ(presents_[0].time, 1050u) << "nothing shows while minimised";
    EXPECT_TRUE(presents_[0].white);
    // Also shows that the hook had a frame to compare, as wrong would stay empty without one.
    ASSERT_NE(PresentAt(1100), nullptr);
    EXPECT_EQ(PresentAt(1100)->frameCount, 11);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

TEST_F(ProgramLifecycle, WithoutAWindowItSaysWhyOnOneLineAndFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the layer has not met the host yet
    struct Case {
        const char* name;
        void (*refuse)(const std::string&);
    };
    const Case cases[] = {{"no host", headless::RefuseOpen}, {"no window", headless::RefuseWindows}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The statement runs in a child process, so its exit does not end the test. The pattern is
        // anchored at both ends and must match the whole of stderr, one line and nothing more.
        EXPECT_EXIT(
            {
                c.refuse("no display here");
                Run();
            },
            ::testing::ExitedWithCode(1), "^cannot open a window: no display here\n$");
    }
}

}  // namespace
