// The shipped .exe run under Wine, an implementation of the platform that is not ours, in a private Xvfb
// and a Wine prefix of its own: its frames against the same oracle as the native program's, resizing
// past the presented area, the missing-picture messages of builds without pictures, and closing.
#include "program.h"
#include "wine_session.h"

#include <gtest/gtest.h>

#include <sstream>

#ifndef ZORVA_EXE
#error "ZORVA_EXE names the shipped Windows program"
#endif
#ifndef ZORVA_WINE_BUILD
#error "ZORVA_WINE_BUILD names the folder of the variants built for Wine"
#endif
#ifndef ZORVA_WINE_PREFIX
#error "ZORVA_WINE_PREFIX names the Wine prefix the fixture made"
#endif

namespace {

using namespace desktop;

// Wine takes about two seconds from the window manager's close request to taking the window down.
constexpr int kWineCloseMs = 10000;

class WineProgramTest : public ::testing::Test {
protected:
    void Launch(const std::string& exe, int screenWidth = 1280, int screenHeight = 1024)
    {
        run_.x = std::make_unique<Xvfb>(screenWidth, screenHeight);
        ASSERT_TRUE(run_.x->Ok()) << "Xvfb did not start";
        session_ = std::make_unique<wine::Session>(ZORVA_WINE_PREFIX, run_.x->Name());
        ASSERT_TRUE(session_->Ok()) << "no copy of the prefix " << ZORVA_WINE_PREFIX;
        run_.program = std::make_unique<Process>(session_->Command(exe), session_->Environment(), "program");
    }

    void FindMainWindow()
    {
        run_.window = run_.x->FindWindow(kProgramTitle, 20000);
        ASSERT_NE(run_.window, 0u) << "no window titled \"" << kProgramTitle
                                   << "\"; stderr: " << run_.program->Stderr();
    }

    void TearDown() override
    {
        run_.program.reset();  // before its server and its display
        session_.reset();
    }

    ProgramRun run_;
    std::unique_ptr<wine::Session> session_;
};

TEST_F(WineProgramTest, ShowsTheComposedFramesOneRowATickAndClosesWithCodeZero)
{
    Pictures pictures = ShippedPictures();
    ASSERT_NO_FATAL_FAILURE(Launch(ZORVA_EXE));
    ASSERT_NO_FATAL_FAILURE(FindMainWindow());
    int x, y, width, height;
    run_.x->Geometry(run_.window, x, y, width, height);
    // Wine's X window is the client area: the 700x716 window less the frame and caption.
    EXPECT_LT(width, 700);
    EXPECT_LT(height, 716);
    EXPECT_GT(width, 600);
    EXPECT_GT(height, 600);

    int first = -1, second = -1;
    Image capture;
    // The frames were on screen somewhere inside their searches, so the most ticks between them is bounded by
    // the time from the first search's start to the second's end, and the fewest by the time between them.
    long firstSearchMs = NowMs();
    ASSERT_TRUE(ShowsAFrame(run_, pictures, 5000, first, capture, "first"));
    long firstFoundMs = NowMs();
    EXPECT_EQ(capture.width, width);
    SleepMs(2000);
    long secondSearchMs = NowMs();
    ASSERT_TRUE(ShowsAFrame(run_, pictures, 3000, second, capture, "second"));
    long secondFoundMs = NowMs();
    // Ticks are counted, not timed: a late tick only slows the scroll, so a busy machine may lose some.
    int moved = (first - second + 717) % 717;
    long most = (secondFoundMs - firstSearchMs) / 100 + 1;
    long fewest = (secondSearchMs - firstFoundMs) / 100;
    EXPECT_LE(moved, most) << "srcY " << first << " then " << second << " in " << secondFoundMs - firstSearchMs
                           << " ms";
    EXPECT_GE(moved, fewest * 3 / 4 - 1) << "srcY " << first << " then " << second << " in "
                                         << secondSearchMs - firstFoundMs << " ms";

    EXPECT_TRUE(ClosesWithCodeZero(run_, kWineCloseMs));
}

// Past 700 wide and 1432 high nothing is presented, so the class's white shows there from the next tick on.
TEST_F(WineProgramTest, ResizedPastThePresentedAreaShowsWhiteBeyondIt)
{
    Pictures pictures = ShippedPictures();
    ASSERT_NO_FATAL_FAILURE(Launch(ZORVA_EXE, 1600, 1600));
    ASSERT_NO_FATAL_FAILURE(FindMainWindow());
    const int width = 760, height = 1500;
    run_.x->Resize(run_.window, width, height);
    int srcY = -1;
    Image capture;
    long until = NowMs() + 5000;
    do {
        capture = run_.x->Capture(run_.window);
    } while ((capture.width != width || capture.height != height) && NowMs() < until);
    ASSERT_EQ(capture.width, width);
    ASSERT_EQ(capture.height, height);
    ASSERT_TRUE(ShowsAFrame(run_, pictures, 5000, srcY, capture, "resized"));
    long beyond = 0, white = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x < 700 && y < 1432)
                continue;
            ++beyond;
            white += capture.At(x, y) == 0xFFFFFFu;
        }
    }
    EXPECT_EQ(white, beyond);
    EXPECT_TRUE(ClosesWithCodeZero(run_, kWineCloseMs));
}

struct Missing {
    const char* name;
    std::vector<int> dropped;
    std::vector<const char*> messages;
};

void PrintTo(const Missing& c, std::ostream* out)
{
    *out << c.name;
}

class WineMissingPictureTest : public WineProgramTest, public ::testing::WithParamInterface<Missing> {};

// Each message is read and answered by a helper in the same Wine session, as a user sees and presses it.
TEST_P(WineMissingPictureTest, MessagesComeFirstInOrderThenTheProgramGoesOn)
{
    const Missing& c = GetParam();
    Pictures pictures = ShippedPictures();
    std::string variant = ZORVA_WINE_BUILD "/zorva_without";
    for (int id : c.dropped) {
        variant += "_" + std::to_string(id);
        (id == 101 ? pictures.sprite : id == 102 ? pictures.mask : pictures.background) = Image();
    }
    ASSERT_NO_FATAL_FAILURE(Launch(variant + ".exe"));

    long openMs = 0;
    for (size_t i = 0; i < c.messages.size(); ++i) {
        SCOPED_TRACE(c.messages[i]);
        long asked = NowMs();
        // The first box stays open over several ticks.
        Process box(session_->Command(ZORVA_WINE_BUILD "/error_box.exe", {"20000", i == 0 ? "1200" : "100"}),
                    session_->Environment(), "box" + std::to_string(i));
        int code = -1;
        ASSERT_TRUE(box.WaitExit(30000, code));
        ASSERT_EQ(code, 0) << "no message answered; stderr: " << box.Stderr();
        std::string output = box.Stdout();
        std::erase(output, '\r');  // a console program's text-mode output
        std::istringstream lines(output);
        std::string owner, shown, text;
        std::getline(lines, owner);
        std::getline(lines, shown);
        std::getline(lines, text);
        EXPECT_EQ(owner, kProgramTitle);
        EXPECT_EQ(shown, "hidden") << "the main window shows before its set-up is done";
        EXPECT_EQ(text, c.messages[i]);
        openMs += NowMs() - asked;
    }

    ASSERT_NO_FATAL_FAILURE(FindMainWindow());
    EXPECT_EQ(run_.x->FindWindow("Error", 0), 0u) << "a message more than expected";
    int srcY = -1;
    Image capture;
    ASSERT_TRUE(ShowsAFrame(run_, pictures, 5000, srcY, capture, "frame"));
    // The timer started before the pictures were loaded: its ticks ran on while a message was open. (With
    // no background, nothing shows which tick it is.)
    if (!c.messages.empty() && !pictures.background.Empty()) {
        EXPECT_LT(srcY, 716 - 2) << "hardly a tick in " << openMs << " ms of messages";
    }
    EXPECT_TRUE(ClosesWithCodeZero(run_, kWineCloseMs));
}

const Missing kMissing[] = {
    {"Sprite", {101}, {"Can't find the tile bitmap!"}},
    {"Background", {103}, {"Can't find the tile bitmap2!"}},
    {"SpriteAndBackground", {101, 103}, {"Can't find the tile bitmap!", "Can't find the tile bitmap2!"}},
};

INSTANTIATE_TEST_SUITE_P(Missing, WineMissingPictureTest, ::testing::ValuesIn(kMissing),
                         [](const ::testing::TestParamInfo<Missing>& info) { return std::string(info.param.name); });

}  // namespace
