// The shipped program in a private Xvfb: its window and its frames pixel by pixel, resizing from outside,
// its music through SDL's disk writer, a resize storm, and a machine with no display.
#include "program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef ZORVA_PROGRAM
#error "ZORVA_PROGRAM names the shipped program"
#endif

namespace {

using namespace desktop;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Shipped().sprite.Empty() || Shipped().mask.Empty() || Shipped().background.Empty())
            << "the resource table lacks a picture";
    }

    void Launch(std::vector<std::string> environment = {"SDL_AUDIODRIVER=none"}, int screenWidth = 1280,
                int screenHeight = 1024)
    {
        Start(run_, ZORVA_PROGRAM, environment, screenWidth, screenHeight);
        ASSERT_TRUE(run_.program);
        run_.window = run_.x->FindWindow(kProgramTitle, 5000);
        ASSERT_NE(run_.window, 0u) << "no window titled \"" << kProgramTitle
                                   << "\"; stderr: " << run_.program->Stderr();
    }

    ProgramRun run_;
};

TEST_F(ProgramTest, WindowShowsTheComposedFramesAndClosesWithCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    int x, y, width, height;
    run_.x->Geometry(run_.window, x, y, width, height);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    // The client area is the 700x716 window less the layer's frame and caption.
    EXPECT_LT(width, 700);
    EXPECT_LT(height, 716);
    EXPECT_GT(width, 600);
    EXPECT_GT(height, 600);

    // Its own icon, 32512, is the window's icon.
    Image icon = ShippedIcon();
    ASSERT_EQ(icon.width, 32);
    std::vector<long> shown = run_.x->CardinalProperty(run_.window, "_NET_WM_ICON");
    ASSERT_EQ(shown.size(), 2u + 32 * 32);
    EXPECT_EQ(shown[0], 32);
    EXPECT_EQ(shown[1], 32);
    Image shownIcon(32, 32);
    for (int i = 0; i < 32 * 32; ++i)
        shownIcon.pixels[i] = static_cast<uint32_t>(shown[2 + i]);
    EXPECT_EQ(IconDifferences(icon, shownIcon), 0) << "icon pixels differ from icon 32512";

    int srcY = -1;
    Image capture;
    ASSERT_TRUE(ShowsAFrame(run_, Shipped(), 3000, srcY, capture, "first"));
    EXPECT_EQ(capture.width, width);
    WritePng(capture, OutputPath("screenshot.png"));  // tests/desktop/screenshot.sh makes docs/ from it
    // Ten ticks a second, neither fewer nor more, over 2 s.
    EXPECT_TRUE(TicksAtTheTimersRate(run_, Shipped(), 2000));

    EXPECT_TRUE(ClosesWithCodeZero(run_));
    std::string error = run_.program->Stderr();
    EXPECT_EQ(error.rfind("cannot play sound: ", 0), 0u) << "no sound device is said once: " << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line: " << error;
}

class ProgramFdTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

// A closed standard descriptor is the next one the process opens; the display connection or a sound
// socket must never become the program's stderr.
TEST_P(ProgramFdTest, WithAStandardDescriptorClosedItShowsItsFramesAndClosesWithCodeZero)
{
    run_.x = std::make_unique<Xvfb>();
    ASSERT_TRUE(run_.x->Ok()) << "Xvfb did not start: " << run_.x->Error();
    run_.program = std::make_unique<Process>(
        std::vector<std::string>{ZORVA_PROGRAM},
        std::vector<std::string>{"DISPLAY=" + run_.x->Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=none"}, "program",
        GetParam());
    run_.window = run_.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run_.window, 0u) << "no window; stderr: " << run_.program->Stderr();
    int first = -1, second = -1;
    Image capture;
    ASSERT_TRUE(ShowsAFrame(run_, Shipped(), 3000, first, capture, "first"));
    SleepMs(250);
    ASSERT_TRUE(ShowsAFrame(run_, Shipped(), 3000, second, capture, "second"));
    EXPECT_NE(first, second) << "not animating";
    EXPECT_TRUE(ClosesWithCodeZero(run_));
}

INSTANTIATE_TEST_SUITE_P(Closed, ProgramFdTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "stdin" : info.param == 1 ? "stdout" : "stderr");
                         });

struct Size {
    int width, height;
};

void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.width << "x" << size.height;
}

class ProgramResizeTest : public ProgramTest, public ::testing::WithParamInterface<Size> {};

// The back buffer follows the client size; beyond 700 wide or 1432 high the class's white shows, and rows
// the background cannot reach from srcY stay white.
TEST_P(ProgramResizeTest, ResizedWindowShowsTheFrameAtItsNewSize)
{
    ASSERT_NO_FATAL_FAILURE(Launch({"SDL_AUDIODRIVER=none"}, 1600, 1600));
    Size size = GetParam();
    run_.x->Resize(run_.window, size.width, size.height);
    int srcY = -1;
    Image capture;
    std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    ASSERT_TRUE(ShowsAFrame(run_, Shipped(), 3000, srcY, capture, name));
    ASSERT_EQ(capture.width, size.width);
    ASSERT_EQ(capture.height, size.height);
    if (size.width > 700) {
        EXPECT_EQ(capture.At(size.width - 1, 0), 0xFFFFFFu);
    }
    if (size.height > 1432) {
        EXPECT_EQ(capture.At(0, size.height - 1), 0xFFFFFFu);
    }
    EXPECT_TRUE(ClosesWithCodeZero(run_));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgramResizeTest,
                         ::testing::Values(Size{320, 240}, Size{700, 716}, Size{1000, 800}, Size{760, 1500}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

std::vector<unsigned char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// SDL's disk driver writes what the device is given. A few milliseconds a buffer make it some sixty times
// faster than real time: it crosses the 58-second loop in about a second, and what it writes while the
// program closes stays small enough to check whole, under the sanitizers too.
TEST_F(ProgramTest, MusicLoopsSampleForSampleAcrossTheSeam)
{
    int rate = 0, channels = 0;
    std::vector<unsigned char> music = ShippedMusic(rate, channels);
    ASSERT_GT(music.size(), 4096u);
    std::string file = OutputPath("music.raw");
    std::filesystem::remove(file);  // the device opens after the window may be shown: no earlier run's file
    ASSERT_NO_FATAL_FAILURE(Launch({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file, "SDL_DISKAUDIODELAY=4"}));
    long until = NowMs() + 20000;
    auto written = [&file] {
        std::error_code none;  // not there yet
        uintmax_t size = std::filesystem::file_size(file, none);
        return none ? 0 : size;
    };
    while (written() < 3 * music.size() && NowMs() < until)
        SleepMs(50);
    ASSERT_TRUE(ClosesWithCodeZero(run_));

    std::vector<unsigned char> stream = ReadAll(file);
    ASSERT_GE(stream.size(), 2 * music.size() + 4096) << "the stream did not cross the seam twice";
    // Silence may come before the music starts, never after.
    size_t start = 0;
    while (start < stream.size() && stream[start] == 0)
        ++start;
    start -= start % 4;
    size_t firstSample = 0;
    while (music[firstSample] == 0)
        ++firstSample;
    firstSample -= firstSample % 4;
    ASSERT_GE(start, firstSample);
    start -= firstSample;
    for (size_t i = start; i < stream.size(); ++i) {
        size_t at = (i - start) % music.size();
        ASSERT_EQ(stream[i], music[at]) << "stream byte " << i << " is music byte " << at << " of loop "
                                        << (i - start) / music.size();
    }
}

// 500 resizes between 1x1 and 4000x3000, a few milliseconds apart so that most are painted; memory is read
// at the window's own size after the first 100 and after the rest. glibc's malloc raises its mmap threshold
// after each large free and then keeps freed back buffers in its heap (tens of megabytes after a storm,
// flat after one); a fixed threshold gives every large block back, so what stays resident is what leaked.
TEST_F(ProgramTest, ResizeStormLeavesItAnimatingWithFlatMemory)
{
    ASSERT_NO_FATAL_FAILURE(Launch({"SDL_AUDIODRIVER=none", "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072"}));
    int x, y, width, height;
    run_.x->Geometry(run_.window, x, y, width, height);
    int srcY = -1;
    Image capture;
    ASSERT_TRUE(ShowsAFrame(run_, Shipped(), 3000, srcY, capture, "before"));

    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return 1 + static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    long resident[2] = {0, 0};
    int from = 0;
    for (int part = 0; part < 2; ++part) {
        int to = part == 0 ? 100 : 500;
        for (int i = from; i < to; ++i) {
            int w = i == 0 ? 1 : (i == 1 || i == 499) ? 4000 : next(4000);
            int h = i == 0 ? 1 : (i == 1 || i == 499) ? 3000 : next(3000);
            run_.x->Resize(run_.window, w, h);
            SleepMs(2);
        }
        from = to;
        run_.x->Resize(run_.window, width, height);
        ASSERT_TRUE(ShowsAFrame(run_, Shipped(), 20000, srcY, capture, "after" + std::to_string(to)));
        resident[part] = ResidentKb(*run_.program);
    }
    int later = -1;
    SleepMs(450);
    ASSERT_TRUE(ShowsAFrame(run_, Shipped(), 3000, later, capture, "later"));
    EXPECT_NE(srcY, later) << "no longer animating";
    std::printf("resident memory: %ld kB after 100 resizes, %ld kB after 500\n", resident[0], resident[1]);
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer holds freed blocks back; its leak check at exit stands in
    EXPECT_LT(resident[1], resident[0] + 4 * 1024) << "grew by " << (resident[1] - resident[0]) << " kB";
#endif
    EXPECT_TRUE(ClosesWithCodeZero(run_));
}

// The line names the displays that were tried, and only those, and what to do; nothing else is printed, by
// the libraries either.
TEST(ProgramWithoutDisplay, SaysWhyInOneLineNamingTheDisplayAndFails)
{
    struct Case {
        std::vector<std::string> environment;
        std::string named;
        std::string notNamed;  // a display that was not tried
    };
    const Case cases[] = {
        {{"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}, "DISPLAY is unset", "\""},
        {{"DISPLAY=:4321", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"},
         "X display \":4321\"",
         "Wayland display"},
        {{"DISPLAY", "WAYLAND_DISPLAY=zorva-none", "XDG_RUNTIME_DIR=/tmp", "SDL_VIDEODRIVER"},
         "Wayland display \"zorva-none\"",
         "X display"},
        {{"DISPLAY=:4321", "WAYLAND_DISPLAY=zorva-none", "XDG_RUNTIME_DIR=/tmp", "SDL_VIDEODRIVER"},
         "X display \":4321\" nor the Wayland display \"zorva-none\"",
         "SDL:"},
        {{"DISPLAY=:4321", "WAYLAND_DISPLAY=zorva-none", "XDG_RUNTIME_DIR=/tmp", "SDL_VIDEODRIVER=wayland"},
         "Wayland display \"zorva-none\"",
         ":4321"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        Process program({ZORVA_PROGRAM}, c.environment, "program");
        int code = 0;
        ASSERT_TRUE(program.WaitExit(5000, code));
        EXPECT_NE(code, 0);
        std::string error = program.Stderr();
        EXPECT_EQ(error.rfind("cannot open a window: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(error.find(c.notNamed), std::string::npos) << error;
        EXPECT_NE(error.find("set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)"), std::string::npos)
            << "what to do is missing: " << error;
        EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line: " << error;
    }
}

}  // namespace
