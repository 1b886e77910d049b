// The missing-picture messages of the real program: a build whose resource table lacks bitmaps shows each
// message in its own "Error" dialog before the main window, in the desktop's own face, sized as the
// platform sizes it, keeps ticking while it is open, and goes on once OK is clicked. With no font at all
// the bitmap font stands in.
#include "host/sdl/dialog_paint.h"
#include "host/sdl/font.h"
#include "program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#ifndef ZORVA_WITHOUT
#error "ZORVA_WITHOUT names the program built to leave out bitmaps"
#endif

namespace {

using namespace desktop;

// The platform's box for "Can't find the tile bitmap!" with OK alone has a 172x63 client area.
constexpr int kPlatformWidth = 172;
constexpr int kPlatformHeight = 63;

// Distinct colours in the rows from `top` to `bottom`: two for a bitmap font's ink on paper, many for
// anti-aliased text.
size_t ColoursInRows(const Image& image, int top, int bottom)
{
    std::set<uint32_t> colours;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y) {
        for (int x = 0; x < image.width; ++x)
            colours.insert(image.At(x, y));
    }
    return colours.size();
}

bool IsDialogType(const Xvfb& x, ::Window window)
{
    std::vector<long> types = x.CardinalProperty(window, "_NET_WM_WINDOW_TYPE");
    return types.size() == 1 && static_cast<Atom>(types[0]) == XInternAtom(x.X(), "_NET_WM_WINDOW_TYPE_DIALOG", False);
}

// What fontconfig's own tool names as the desktop's sans-serif face.
std::string FcMatchSansSerif()
{
    std::string file;
    if (FILE* pipe = popen("fc-match -f '%{file}' sans-serif", "r")) {
        char buffer[512];
        while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            file.append(buffer, got);
        pclose(pipe);
    }
    return file;
}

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
    ASSERT_TRUE(run.x->Ok()) << "Xvfb did not start: " << run.x->Error();
    run.program = std::make_unique<Process>(
        argv, std::vector<std::string>{"DISPLAY=" + run.x->Name(), "SDL_AUDIODRIVER=none"}, "program");

    long openMs = 0;
    for (size_t i = 0; i < c.messages.size(); ++i) {
        SCOPED_TRACE(c.messages[i]);
        ::Window dialog = run.x->FindWindow("Error", 5000);
        ASSERT_NE(dialog, 0u) << "no message; stderr: " << run.program->Stderr();
        EXPECT_EQ(run.x->Property(run.x->TransientFor(dialog), "_NET_WM_NAME"), kProgramTitle);
        EXPECT_EQ(run.x->FindWindow(kProgramTitle, 0), 0u) << "the main window shows before its set-up is done";
        EXPECT_TRUE(IsDialogType(*run.x, dialog));
        // The main window is not mapped yet: the screen's centre.
        int left, top, width, height;
        run.x->Geometry(dialog, left, top, width, height);
        EXPECT_NEAR(left + width / 2, 1280 / 2, 1);
        EXPECT_NEAR(top + height / 2, 1024 / 2, 1);
        sdlhost::DialogLayout layout = sdlhost::LayoutDialog(c.messages[i]);
        Image expected(layout.width, layout.height);
        sdlhost::PaintDialog(layout, false, expected.pixels.data(), layout.width * 4);
        Image capture = run.x->Capture(dialog);
        EXPECT_TRUE(SameImage(expected, capture, 0, "message" + std::to_string(i)));
        EXPECT_NEAR(capture.width, kPlatformWidth, kPlatformWidth / 4);
        EXPECT_NEAR(capture.height, kPlatformHeight, kPlatformHeight / 4);
        EXPECT_GE(ColoursInRows(capture, layout.textY, layout.textY + layout.lineHeight), 16u)
            << "the text is not anti-aliased";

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

TEST(MessageFont, IsTheDesktopsSansSerifFace)
{
    std::string face = FcMatchSansSerif();
    ASSERT_FALSE(face.empty()) << "fontconfig names no sans-serif face on this machine";
    EXPECT_EQ(sdlhost::DialogFontFile(), face);
}

TEST(MessageFont, WithNoFontTheBitmapFontStandsIn)
{
    std::string config = OutputPath("no-fonts.conf");
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    ProgramRun run;
    run.x = std::make_unique<Xvfb>();
    ASSERT_TRUE(run.x->Ok());
    run.program = std::make_unique<Process>(
        std::vector<std::string>{ZORVA_WITHOUT, "101"},
        std::vector<std::string>{"DISPLAY=" + run.x->Name(), "SDL_AUDIODRIVER=none", "FONTCONFIG_FILE=" + config},
        "program");
    ::Window dialog = run.x->FindWindow("Error", 5000);
    ASSERT_NE(dialog, 0u) << "no message; stderr: " << run.program->Stderr();
    Image capture = run.x->Capture(dialog);
    ASSERT_FALSE(capture.Empty());
    // Above the button strip: the paper and the ink, nothing between.
    EXPECT_LE(ColoursInRows(capture, 0, capture.height / 2), 2u);
    RunWithDisplay(run.x->Name(), {"xdotool", "windowfocus", "--sync", std::to_string(dialog), "key", "Return"});
    ASSERT_TRUE(run.x->WaitGone(dialog, 2000)) << "Enter did not dismiss the message";
    run.window = run.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run.window, 0u);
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
