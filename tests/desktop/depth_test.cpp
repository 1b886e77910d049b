// The shipped program on X screens of every depth a desktop can have: the frames exact at 30 and 24 bits,
// within a step of the screen's own colours below, and shown in its own colours.
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#ifndef ZORVA_PROGRAM
#error "ZORVA_PROGRAM names the shipped program"
#endif

namespace {

using namespace desktop;

struct Depth {
    int bits;
    int tolerance;  // half a step of the screen's coarsest channel, in 8-bit units
};

void PrintTo(const Depth& depth, std::ostream* out)
{
    *out << depth.bits << " bits";
}

bool Installed(::Display* x, Colormap colormap)
{
    int count = 0;
    Colormap* installed = XListInstalledColormaps(x, DefaultRootWindow(x), &count);
    bool found = std::find(installed, installed + count, colormap) != installed + count;
    XFree(installed);
    return found;
}

class DepthTest : public ::testing::TestWithParam<Depth> {
protected:
    void Launch(const Depth& depth)
    {
        run_.x = std::make_unique<Xvfb>(1280, 1024, depth.bits);
        ASSERT_TRUE(run_.x->Ok()) << "Xvfb did not start at depth " << depth.bits << ": " << run_.x->Error();
        run_.program = std::make_unique<Process>(
            std::vector<std::string>{ZORVA_PROGRAM},
            std::vector<std::string>{"DISPLAY=" + run_.x->Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=none"},
            "program");
    }

    ProgramRun run_;
};

TEST_P(DepthTest, ShowsTheFramesInTheScreensColours)
{
    const Depth depth = GetParam();
    ASSERT_NO_FATAL_FAILURE(Launch(depth));
    run_.window = run_.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run_.window, 0u) << "no window; stderr: " << run_.program->Stderr();
    Image capture;
    int srcY = -1;
    long until = NowMs() + 3000;
    while (srcY < 0 && NowMs() < until) {
        capture = run_.x->Capture(run_.window);
        srcY = capture.Empty() ? -1 : MatchingSrcY(Shipped(), capture, depth.tolerance);
        SleepMs(srcY < 0 ? 40 : 0);
    }
    if (srcY < 0 && !capture.Empty()) {
        int nearest = NearestSrcY(Shipped(), capture);
        EXPECT_TRUE(SameImage(ComposeFrame(Shipped(), nearest, capture.width, capture.height), capture, depth.tolerance,
                              "depth" + std::to_string(depth.bits)));
    }
    ASSERT_GE(srcY, 0) << "no frame of the cycle within " << depth.tolerance << " per channel";
    // What the capture read through the window's colormap is on screen only if that is the one installed:
    // with no window manager to install it, the program does.
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(run_.x->X(), run_.window, &attributes));
    EXPECT_TRUE(Installed(run_.x->X(), attributes.colormap)) << "the window's colormap is not the one shown";
    EXPECT_TRUE(ClosesWithCodeZero(run_));
}

// 5 bits a channel: 255/31 a step; 8 bits (SDL's colour ramps, 3-3-2): 255/3 a step of blue.
INSTANTIATE_TEST_SUITE_P(Depths, DepthTest,
                         ::testing::Values(Depth{30, 0}, Depth{24, 0}, Depth{16, 5}, Depth{15, 5}, Depth{8, 43}),
                         [](const ::testing::TestParamInfo<Depth>& info) {
                             return std::to_string(info.param.bits) + "Bits";
                         });

}  // namespace
