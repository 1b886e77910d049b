// The missing-picture messages of the real program: a build whose resource table lacks bitmaps shows each
// message in its own "Error" window before the main window, keeps ticking while it is open, and goes on
// once OK is clicked.
#include "host/sdl/dialog_paint.h"
#include "program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef ZORVA_WITHOUT
#error "ZORVA_WITHOUT names the program built to leave out bitmaps"
#endif

namespace {

using namespace desktop;

struct Case {
    const char* name;
    std::vector<int> dropped;
    std::vector<const char*> messages;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class MissingPictureTest : public ::testing::TestWithParam<Case> {};

TEST_P(MissingPictureTest, MessagesComeFirstThenTheProgramGoesOn)
{
    const Case& c = GetParam();
    Pictures pictures = ShippedPictures();
    std::vector<std::string> argv{ZORVA_WITHOUT};
    for (int id : c.dropped) {
        argv.push_back(std::to_string(id));
        (id == 101 ? pictures.sprite : id == 102 ? pictures.mask : pictures.background) = Image();
    }
    ProgramRun run;
    run.x = std::make_unique<Xvfb>();
    ASSERT_TRUE(run.x->Ok());
    run.program = std::make_unique<Process>(
        argv, std::vector<std::string>{"DISPLAY=" + run.x->Name(), "SDL_AUDIODRIVER=none"}, "program");

    long openMs = 0;
    for (size_t i = 0; i < c.messages.size(); ++i) {
        SCOPED_TRACE(c.messages[i]);
        ::Window dialog = run.x->FindWindow("Error", 5000);
        ASSERT_NE(dialog, 0u) << "no message; stderr: " << run.program->Stderr();
        EXPECT_EQ(run.x->Property(run.x->TransientFor(dialog), "_NET_WM_NAME"), kProgramTitle);
        EXPECT_EQ(run.x->FindWindow(kProgramTitle, 0), 0u) << "the main window shows before its set-up is done";
        sdlhost::DialogLayout layout = sdlhost::LayoutDialog(c.messages[i]);
        Image expected(layout.width, layout.height);
        sdlhost::PaintDialog(layout, false, expected.pixels.data(), layout.width * 4);
        EXPECT_TRUE(SameImage(expected, run.x->Capture(dialog), 0, "message" + std::to_string(i)));

        long shown = NowMs();
        SleepMs(i == 0 ? 1200 : 100);
        std::string okX = std::to_string(layout.buttonX + layout.buttonWidth / 2);
        std::string okY = std::to_string(layout.buttonY + layout.buttonHeight / 2);
        RunWithDisplay(run.x->Name(),
                       {"xdotool", "mousemove", "--window", std::to_string(dialog), okX, okY, "click", "1"});
        ASSERT_TRUE(run.x->WaitGone(dialog, 2000)) << "OK did not dismiss the message";
        openMs += NowMs() - shown;
    }

    run.window = run.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run.window, 0u);
    EXPECT_EQ(run.x->FindWindow("Error", 0), 0u) << "a message more than expected";
    int srcY = -1;
    Image capture;
    ASSERT_TRUE(ShowsAFrame(run, pictures, 3000, srcY, capture, "frame"));
    // The timer started before the pictures were loaded: its ticks ran on while a message was open. (With
    // no background, nothing shows which tick it is.)
    if (openMs > 0 && !pictures.background.Empty()) {
        EXPECT_LT(srcY, 716 - 2) << "hardly a tick in " << openMs << " ms of messages";
    }
    EXPECT_TRUE(ClosesWithCodeZero(run));
}

const Case kCases[] = {
    {"Sprite", {101}, {"Can't find the tile bitmap!"}},
    {"SpriteAndBackground", {101, 103}, {"Can't find the tile bitmap!", "Can't find the tile bitmap2!"}},
    {"MaskOnly", {102}, {}},
};

INSTANTIATE_TEST_SUITE_P(Missing, MissingPictureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
