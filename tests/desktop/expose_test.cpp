// A small window moved over the shipped program's and away, at several places, with and without a window
// manager: each uncover leaves every pixel but the uncovered part as the last frame showed it, the part
// itself white or already repainted, and the next tick shows the whole frame again.
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#ifndef ZORVA_PROGRAM
#error "ZORVA_PROGRAM names the shipped program"
#endif

namespace {

using namespace desktop;

constexpr int kCover = 60;
constexpr uint32_t kCoverColour = 0x00FF00;  // nowhere in the pictures

class ExposeTest : public ::testing::TestWithParam<bool> {};

TEST_P(ExposeTest, AnUncoverChangesOnlyWhatItUncovered)
{
    ProgramRun run;
    run.x = std::make_unique<Xvfb>();
    ASSERT_TRUE(run.x->Ok()) << run.x->Error();
    std::unique_ptr<WindowManager> manager;
    if (GetParam()) {
        manager = std::make_unique<WindowManager>(*run.x);
        ASSERT_TRUE(manager->Ok()) << "the window manager did not start";
    }
    run.program = std::make_unique<Process>(
        std::vector<std::string>{ZORVA_PROGRAM},
        std::vector<std::string>{"DISPLAY=" + run.x->Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=none"}, "program");
    run.window = run.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run.window, 0u) << "no window; stderr: " << run.program->Stderr();
    int srcY = -1;
    Image capture;
    ASSERT_TRUE(ShowsAFrame(run, Shipped(), 5000, srcY, capture, "before"));
    int left, top, width, height;
    run.x->Geometry(run.window, left, top, width, height);

    ::Display* x = run.x->X();
    XSetWindowAttributes unmanaged{};
    unmanaged.override_redirect = True;         // where it is put, a window manager or not
    unmanaged.background_pixel = kCoverColour;  // a 24-bit screen's pixel value is its colour
    // Client coordinates of the cover's top-left: inside, across the right and bottom edges, across the left.
    const Area places[] = {{20, 30}, {300, 250}, {width - 25, height - 35}, {-30, 100}};
    for (const Area& place : places) {
        SCOPED_TRACE("cover at " + std::to_string(place.x) + "," + std::to_string(place.y));
        ::Window cover =
            XCreateWindow(x, DefaultRootWindow(x), left + place.x, top + place.y, kCover, kCover, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &unmanaged);
        XMapRaised(x, cover);
        XSync(x, False);
        SleepMs(40);
        XDestroyWindow(x, cover);
        XSync(x, False);
        const int x0 = std::max(place.x, 0), y0 = std::max(place.y, 0);
        const Area uncovered{x0, y0, std::min(place.x + kCover, width) - x0, std::min(place.y + kCover, height) - y0};
        // Until the program has repainted it, the part may still show what covered it: X keeps a window's
        // pixels where nothing drew. Every capture until then, and the one after, must be the last frame
        // everywhere else.
        long until = NowMs() + 500;
        int stale = 0;
        do {
            Image after = run.x->Capture(run.window);
            ASSERT_FALSE(after.Empty());
            const int shown = MatchingSrcY(Shipped(), after, 0, uncovered);
            if (shown < 0) {
                const int nearest = NearestSrcY(Shipped(), after);
                EXPECT_TRUE(
                    SameImage(ComposeFrame(Shipped(), nearest, after.width, after.height), after, 0, "uncovered"));
            }
            ASSERT_GE(shown, 0) << "outside what was uncovered, no frame of the cycle";
            int wrong = 0;
            stale = 0;
            for (int y = uncovered.y; y < uncovered.y + uncovered.height; ++y) {
                for (int column = uncovered.x; column < uncovered.x + uncovered.width; ++column) {
                    uint32_t pixel = after.At(column, y);
                    stale += pixel == kCoverColour;
                    wrong +=
                        pixel != kCoverColour && pixel != 0xFFFFFF && pixel != FramePixel(Shipped(), shown, column, y);
                }
            }
            ASSERT_EQ(wrong, 0) << "pixels of the uncovered part neither white nor the frame's";
        } while (stale > 0 && NowMs() < until);
        EXPECT_EQ(stale, 0) << "the uncovered part was not repainted within 500 ms";
        ASSERT_TRUE(ShowsAFrame(run, Shipped(), 3000, srcY, capture, "restored"));
    }
    EXPECT_TRUE(ClosesWithCodeZero(run));
}

INSTANTIATE_TEST_SUITE_P(Desktops, ExposeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WindowManager" : "NoWindowManager");
                         });

}  // namespace
