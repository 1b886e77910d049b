// The program's frames on the headless host, checked against the shipped pictures composed by the tests'
// own oracle: a whole scroll cycle, and the cycle going on through the user's resizing, maximising,
// minimising and uncovering, with the white class background until the next tick.
#include "headless_program_fixture.h"

#include <functional>

namespace {

using namespace program_test;

using ProgramFrames = HeadlessProgram;

constexpr uint64_t kPeriod = 100;

TEST_F(ProgramFrames, AWholeCycleShowsEveryRowOnceAndStartsOver)
{
    ASSERT_FALSE(Shipped().background.pixels.empty());
    std::vector<int> srcYs;
    std::vector<std::string> wrong;
    RecordPresents([&](const Presented& p, const Image& image) {
        if (p.time == 0)
            return;                     // the first paint, before any tick
        int srcY = 717 - p.frameCount;  // frameCount has already moved on past this frame's tick
        srcYs.push_back(srcY);
        if (wrong.size() < 3) {
            ::testing::AssertionResult same =
                SameImage(ComposeFrame(Shipped(), srcY, 692, 689), image, 0, "cycle-" + std::to_string(srcYs.size()));
            if (!same)
                wrong.push_back(same.message());
        }
    });
    std::vector<int> frameCounts;
    for (uint64_t tick : {716u, 717u, 718u})
        headless::At(tick * kPeriod + 50, [&] { frameCounts.push_back(frameCount); });
    headless::CloseAt(718 * kPeriod + 50);
    EXPECT_EQ(Run(), 0);

    ASSERT_EQ(srcYs.size(), 718u) << "one present per tick";
    for (int i = 0; i < 717; ++i)
        ASSERT_EQ(srcYs[i], 716 - i) << "tick " << i + 1;
    EXPECT_EQ(srcYs[717], 716) << "the tick after row 0 starts over";
    // The tick that finds 716 draws row 0 and leaves 717; the next one draws 716 and leaves 1.
    EXPECT_EQ(frameCounts, (std::vector<int>{716, 717, 1}));
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    for (size_t i = 1; i < presents_.size(); ++i)
        ASSERT_EQ(presents_[i].time, i * kPeriod) << "ticks every 100 ms";
}

struct UserChange {
    const char* name;
    std::function<void()> script;  // acts at 1050, between ticks 10 and 11
    int width, height;             // the client area after it
    uint64_t white;                // when the window shows the white class background again
    uint64_t settled;              // the first tick whose frame is fully drawn over a whitened back buffer
};

TEST_F(ProgramFrames, TheCycleGoesOnThroughTheUsersChanges)
{
    const UserChange cases[] = {
        {"larger than the background", [] { headless::ResizeAt(1050, 2000, 1600); }, 2000, 1600, 1050, 1200},
        {"smaller", [] { headless::ResizeAt(1050, 300, 200); }, 300, 200, 1050, 1200},
        {"maximised", [] { headless::MaximizeAt(1050); }, 1912, 1053, 1050, 1200},
        {"uncovered", [] { headless::UncoverAt(1050); }, 692, 689, 1050, 1100},
        {"minimised and restored",
         [] {
             headless::MinimizeAt(1050);
             headless::RestoreAt(1550);
         },
         692, 689, 1550, 1700},
    };
    for (const UserChange& c : cases) {
        SCOPED_TRACE(c.name);
        std::string wrong;
        uint64_t settled = c.settled;
        RecordPresents([&](const Presented& p, const Image& image) {
            if (p.time == settled) {
                ::testing::AssertionResult same =
                    SameImage(ComposeFrame(Shipped(), 717 - p.frameCount, c.width, c.height), image, 0,
                              std::string("change-") + std::to_string(&c - cases));
                if (!same)
                    wrong = same.message();
            }
        });
        c.script();
        headless::CloseAt(settled + 50);
        EXPECT_EQ(Run(), 0);

        const Presented* white = PresentAt(c.white);
        ASSERT_NE(white, nullptr);
        EXPECT_TRUE(white->white);
        EXPECT_EQ(white->width, c.width);
        EXPECT_EQ(white->height, c.height);
        // The timer and frameCount go on: one tick every 100 ms, counted whether shown or not.
        const Presented* last = PresentAt(settled);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->frameCount, static_cast<int>(settled / kPeriod));
        EXPECT_EQ(last->width, c.width);
        EXPECT_EQ(last->height, c.height);
        EXPECT_TRUE(wrong.empty()) << wrong;
        for (const Presented& p : presents_) {
            if (p.time > 1000 && p.time < c.white)
                ADD_FAILURE() << "presented while minimised, at " << p.time;
            if (p.time > c.white && p.time < settled && p.time % kPeriod != 0)
                ADD_FAILURE() << "only ticks present, not at " << p.time;
        }
        EndOfProcess();
        FreshProcess();
    }
}

}  // namespace
