// The shipped program on a Wayland compositor, through SDL's Wayland driver: its frames pixel for pixel,
// maximised by its title bar's button and following the new size, minimised out of sight, its title and the
// desktop entry its icon comes from, its music, its message box when a picture is missing, and closed by
// its close button with code 0.
#include "host/sdl/dialog_paint.h"
#include "program.h"
#include "weston.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdio>

#ifndef ZORVA_PROGRAM
#error "ZORVA_PROGRAM names the shipped program"
#endif
#ifndef ZORVA_DESKTOP_ENTRY
#error "ZORVA_DESKTOP_ENTRY names the installed desktop entry's source"
#endif
#ifndef ZORVA_WITHOUT
#error "ZORVA_WITHOUT names the program built to leave out bitmaps"
#endif

namespace {

using namespace desktop;

// The title bar's buttons, from its right end: close, maximise, minimise, each 32 pixels wide (libdecor's
// drawing of them).
enum class Button { Close = 0, Maximize = 1, Minimize = 2 };
constexpr int kButtonWidth = 32;

void Press(const Weston& weston, const Placed& placed, Button button)
{
    const int bar = placed.y - placed.titleTop;
    weston.Click(placed.x + placed.width - kButtonWidth * static_cast<int>(button) - kButtonWidth / 2,
                 placed.titleTop + bar / 2);
}

// Captures the output until a window shows a frame of the cycle (and, when `width` is given, at that width);
// false, with the last output saved as `name`, when none did within `timeoutMs`.
::testing::AssertionResult ShowsClient(const Weston& weston, const Pictures& pictures, int timeoutMs, Placed& placed,
                                       int& srcY, const std::string& name, int width = 0)
{
    long until = NowMs() + timeoutMs;
    Image output;
    do {
        output = weston.Output();
        if (!output.Empty() && FindClient(output, pictures, placed, srcY) && (width == 0 || placed.width == width))
            return ::testing::AssertionSuccess();
        SleepMs(40);
    } while (NowMs() < until);
    WritePng(output, OutputPath(name + "-output.png"));
    return ::testing::AssertionFailure() << name << ": no window showing a frame" << (width ? " at the width" : "")
                                         << " within " << timeoutMs << " ms (output saved)";
}

::testing::AssertionResult ExitsWithCodeZero(Process& program, int timeoutMs = 5000)
{
    int code = 0;
    if (!program.WaitExit(timeoutMs, code))
        return ::testing::AssertionFailure() << "still running " << timeoutMs << " ms after the close";
    if (code != 0)
        return ::testing::AssertionFailure() << "exit code " << code << "; stderr: " << program.Stderr();
    return ::testing::AssertionSuccess();
}

class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(weston_.Ok()) << weston_.Error();
        pictures_ = ShippedPictures();
    }

    void Launch(std::vector<std::string> argv, std::vector<std::string> settings = {"SDL_AUDIODRIVER=none"})
    {
        std::vector<std::string> environment = weston_.ClientEnvironment();
        environment.insert(environment.end(), settings.begin(), settings.end());
        // Under the sanitizers, no leak check here: on Wayland SDL loads libdecor and its drawing plugin and
        // unloads them before the check, which then cannot name or suppress what they keep for the process's
        // life. The same program is leak-checked on X11 by the other desktop tests.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        program_ = std::make_unique<Process>(argv, environment, "program");
    }

    Weston weston_;
    Pictures pictures_;
    std::unique_ptr<Process> program_;
};

TEST_F(WaylandTest, ShowsItsFramesFollowsAMaximiseAndClosesWithCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(Launch({ZORVA_PROGRAM}));
    Placed placed;
    int first = -1, second = -1;
    ASSERT_TRUE(ShowsClient(weston_, pictures_, 10000, placed, first, "first")) << program_->Stderr();
    // The client area the layer asks for from its 700x716 window, as on X11.
    EXPECT_GT(placed.width, 600);
    EXPECT_LT(placed.width, 700);
    EXPECT_GT(placed.height, 600);
    EXPECT_LT(placed.height, 716);
    SleepMs(300);
    ASSERT_TRUE(ShowsClient(weston_, pictures_, 5000, placed, second, "second"));
    EXPECT_NE(first, second) << "not animating";

    // Maximised, the client area is the output's width, and shows the frame at that size.
    Press(weston_, placed, Button::Maximize);
    Image output = weston_.Output();
    ASSERT_TRUE(ShowsClient(weston_, pictures_, 5000, placed, second, "maximised", output.width));
    EXPECT_GT(placed.height, 1000);

    Press(weston_, placed, Button::Close);
    EXPECT_TRUE(ExitsWithCodeZero(*program_));
}

// Wayland has no window icons: a compositor shows the icon of the desktop entry named by the window's
// application id. The requests as the client library logs them name the entry installed, and the title.
TEST_F(WaylandTest, NamesItsDesktopEntryForTheIconAndItsTitle)
{
    ASSERT_NO_FATAL_FAILURE(Launch({ZORVA_PROGRAM}, {"SDL_AUDIODRIVER=none", "WAYLAND_DEBUG=client"}));
    Placed placed;
    int srcY = -1;
    ASSERT_TRUE(ShowsClient(weston_, pictures_, 10000, placed, srcY, "shown"));
    Press(weston_, placed, Button::Close);
    EXPECT_TRUE(ExitsWithCodeZero(*program_));
    const std::string entry = std::filesystem::path(ZORVA_DESKTOP_ENTRY).stem();
    const std::string log = program_->Stderr();
    EXPECT_NE(log.find(".set_app_id(\"" + entry + "\")"), std::string::npos) << "no application id " << entry;
    EXPECT_NE(log.find(".set_title(\"" + std::string(kProgramTitle) + "\")"), std::string::npos);
}

// Its music through SDL's disk writer, as on X11: from its first sound on, the data chunk's samples.
TEST_F(WaylandTest, PlaysItsMusic)
{
    int rate = 0, channels = 0;
    std::vector<unsigned char> music = ShippedMusic(rate, channels);
    ASSERT_GT(music.size(), 65536u);
    const std::string file = OutputPath("music.raw");
    std::filesystem::remove(file);
    ASSERT_NO_FATAL_FAILURE(Launch({ZORVA_PROGRAM}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file}));
    Placed placed;
    int srcY = -1;
    ASSERT_TRUE(ShowsClient(weston_, pictures_, 10000, placed, srcY, "shown"));
    std::error_code none;
    for (long until = NowMs() + 10000; std::filesystem::file_size(file, none) < 65536 * 2 && NowMs() < until;)
        SleepMs(50);
    Press(weston_, placed, Button::Close);
    ASSERT_TRUE(ExitsWithCodeZero(*program_));
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> heard((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0, first = 0;
    while (start < heard.size() && heard[start] == 0)
        ++start;
    while (music[first] == 0)
        ++first;
    start -= start % 4;
    first -= first % 4;
    ASSERT_GE(heard.size(), start + 65536) << "too little sound written";
    EXPECT_TRUE(std::equal(music.begin() + static_cast<long>(first), music.begin() + static_cast<long>(first) + 65536,
                           heard.begin() + static_cast<long>(start)))
        << "the sound is not the music from its start";
}

// Minimised, nothing of it is left in the output; the program runs on and ends with its code on SIGTERM.
TEST_F(WaylandTest, MinimiseTakesItOutOfSight)
{
    ASSERT_NO_FATAL_FAILURE(Launch({ZORVA_PROGRAM}));
    Placed placed;
    int srcY = -1;
    ASSERT_TRUE(ShowsClient(weston_, pictures_, 10000, placed, srcY, "shown")) << program_->Stderr();
    Press(weston_, placed, Button::Minimize);
    long until = NowMs() + 5000;
    bool gone = false;
    while (!gone && NowMs() < until) {
        Image output = weston_.Output();
        gone = !FindClient(output, pictures_, placed, srcY);
        SleepMs(40);
    }
    EXPECT_TRUE(gone) << "still shown 5 s after its minimise button";
    int code = 0;
    EXPECT_FALSE(program_->WaitExit(300, code)) << "ended when minimised, code " << code;
    kill(program_->Pid(), SIGTERM);
    ASSERT_TRUE(program_->WaitExit(5000, code));
}

// With its sprite missing, the program's first window is the message box, drawn as on X11; OK dismisses it,
// and the main window follows.
TEST_F(WaylandTest, MissingSpriteShowsTheMessageBoxThenTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Launch({ZORVA_WITHOUT, "101"}));
    sdlhost::DialogLayout layout = sdlhost::LayoutDialog("Can't find the tile bitmap!");
    Image expected(layout.width, layout.height);
    sdlhost::PaintDialog(layout, false, expected.pixels.data(), layout.width * 4);
    int boxX = -1, boxY = -1;
    Image output;
    long until = NowMs() + 5000;
    while (!FindImage(output = weston_.Output(), expected, boxX, boxY) && NowMs() < until)
        SleepMs(40);
    if (boxX < 0)
        WritePng(output, OutputPath("box-output.png"));
    ASSERT_GE(boxX, 0) << "no message box drawn as on X11 (output saved); stderr: " << program_->Stderr();

    // Its title bar, drawn by the decorations above it, shows although the box draws nothing more.
    bool titled = false;
    for (long until = NowMs() + 3000; !titled && NowMs() < until; SleepMs(40))
        titled = weston_.Output().At(boxX + 4, std::max(boxY - 12, 0)) != Weston::kBackground;
    EXPECT_TRUE(titled) << "no title bar above the box";

    weston_.Click(boxX + layout.buttonX + layout.buttonWidth / 2, boxY + layout.buttonY + layout.buttonHeight / 2);
    pictures_.sprite = Image();
    Placed placed;
    int srcY = -1;
    ASSERT_TRUE(ShowsClient(weston_, pictures_, 10000, placed, srcY, "after-box")) << program_->Stderr();
    Press(weston_, placed, Button::Close);
    EXPECT_TRUE(ExitsWithCodeZero(*program_));
}

}  // namespace
