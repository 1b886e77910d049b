// The program without some of its pictures: the messages in order, owned by the window being created, and
// the timer already running under them, its ticks counting frames that draw nothing yet.
#include "headless_program_fixture.h"

#include "host/headless/audio_capture.h"

namespace {

using namespace program_test;

using ProgramMissingPictures = HeadlessProgram;

constexpr char kNoSprite[] = "Can't find the tile bitmap!";
constexpr char kNoBackground[] = "Can't find the tile bitmap2!";

struct Missing {
    const char* name;
    std::vector<WORD> ids;
    std::vector<std::string> messages;
};

TEST_F(ProgramMissingPictures, EachMissingPictureIsReportedInOrderWhileTheTimerRuns)
{
    const Missing cases[] = {
        {"none", {}, {}},
        {"mask", {102}, {}},
        {"sprite", {101}, {kNoSprite}},
        {"background", {103}, {kNoBackground}},
        {"sprite and background", {101, 103}, {kNoSprite, kNoBackground}},
        {"all three", {101, 102, 103}, {kNoSprite, kNoBackground}},
    };
    for (const Missing& c : cases) {
        SCOPED_TRACE(c.name);
        WithoutPictures(c.ids);
        RecordPresents();
        int opensBefore = headless::Audio().opens;

        // While the first message is open (from 0 until 250), and the second (250 until 500).
        struct Seen {
            int frameCount;
            bool drawn, visible, musicStarted, surfaceMade, sized;
        };
        std::vector<Seen> seen;
        auto look = [&] {
            host::Surface pixels = headless::Pixels(1);
            bool drawn = false;
            for (int i = 0; i < pixels.width * pixels.height; ++i)
                drawn = drawn || pixels.pixels[i] != 0;
            seen.push_back(Seen{frameCount, drawn, headless::Windows()[0].visible,
                                headless::Audio().opens > opensBefore, surface.hdcWindow != nullptr,
                                surface.rcClient.right != 0});
        };
        headless::At(240, look);
        headless::AnswerDialogAt(250);
        headless::At(490, look);
        headless::AnswerDialogAt(500);
        headless::CloseAt(950);
        EXPECT_EQ(Run(), 0);

        std::vector<headless::DialogInfo> dialogs = headless::Dialogs();
        ASSERT_EQ(dialogs.size(), c.messages.size());
        for (size_t i = 0; i < dialogs.size(); ++i) {
            EXPECT_EQ(dialogs[i].text, c.messages[i]);
            EXPECT_EQ(dialogs[i].title, "Error");
            EXPECT_EQ(dialogs[i].owner, headless::Windows()[0].id) << "owned by the window being created";
            EXPECT_EQ(dialogs[i].shownAt, i * 250);
        }
        ASSERT_EQ(seen.size(), 2u);
        for (size_t i = 0; i < c.messages.size(); ++i) {
            SCOPED_TRACE("message " + std::to_string(i + 1));
            // The timer came first, so ticks count on; the rest of the creation has not happened yet.
            EXPECT_EQ(seen[i].frameCount, static_cast<int>(2 + 2 * i));
            EXPECT_FALSE(seen[i].drawn);
            EXPECT_FALSE(seen[i].visible);
            EXPECT_FALSE(seen[i].musicStarted);
            EXPECT_FALSE(seen[i].surfaceMade);
            EXPECT_FALSE(seen[i].sized);
        }
        if (c.messages.empty()) {
            EXPECT_TRUE(seen[0].visible);
            EXPECT_TRUE(seen[0].musicStarted);
            EXPECT_TRUE(seen[0].drawn);
        }
        // After the last answer the program goes on as if the pictures were there: shown, ticking, drawing.
        uint64_t shown = c.messages.size() * 250;
        ASSERT_FALSE(presents_.empty());
        EXPECT_EQ(presents_.front().time, shown);
        EXPECT_EQ(presents_.back().time, 900u);
        EXPECT_EQ(presents_.back().frameCount, 9);
        EXPECT_EQ(headless::Audio().opens, opensBefore + 1);
        EndOfProcess();
        FreshProcess();
    }
}

}  // namespace
