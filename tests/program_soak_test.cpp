// A long run of the whole program under everything a desktop throws at it: 200,000 ticks (about 5.5 hours
// of virtual time) with a resize every 97 ticks, a minimise and restore every 1,000 and an uncovering every
// 50. GDI objects and the heap must stay flat, the cycle must never slip, and the last frame must be right.
#include "headless_program_fixture.h"

#include <malloc.h>

#include <map>
#include <utility>

namespace {

using namespace program_test;

using ProgramSoak = HeadlessProgram;

constexpr uint64_t kTicks = 200000;
constexpr uint64_t kTick = 100;  // milliseconds

// The sizes the user drags the window to, in turn: tiny, the initial one, past 700x1432, wide, tall.
const std::pair<int, int> kSizes[] = {{692, 689},  {1, 1},       {320, 240}, {1000, 800},
                                      {760, 1500}, {1280, 1024}, {700, 30},  {40, 1432}};

// frameCount after `ticks` ticks: 1..717 within each cycle, 0 before the first.
int CountAfter(uint64_t ticks)
{
    return ticks == 0 ? 0 : static_cast<int>((ticks - 1) % 717) + 1;
}

// The user's actions for ticks [first, first + 1000), scripted a block at a time so that the script itself
// takes the same memory all along. They fall between ticks, so which tick each follows is never in doubt.
void ScriptBlock(uint64_t first)
{
    for (uint64_t tick = first; tick < first + 1000 && tick < kTicks; ++tick) {
        uint64_t at = tick * kTick;
        if (tick % 97 == 0) {
            const auto [width, height] = kSizes[(tick / 97 - 1) % 8];
            headless::ResizeAt(at + 10, width, height);
        }
        if (tick % 1000 == 0) {
            headless::MinimizeAt(at + 20);
            headless::RestoreAt(at + 320);  // three ticks go by unseen
        }
        if (tick % 50 == 0)
            headless::UncoverAt(at + 30);
    }
}

size_t HeapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST_F(ProgramSoak, TwoHundredThousandTicksLeaveNothingBehindAndTheCycleNeverSlips)
{
    headless::SetTimeLimit(kTicks * kTick + 10 * kTick);

    // Every 1,000 ticks, between ticks once the window is back: the count, the live GDI objects, and the heap in use
    // against what it was the first time at the client size of the moment (the back buffer follows it).
    size_t liveObjects = 0;
    std::map<std::pair<int, int>, size_t> firstHeap;
    size_t worstGrowth = 0;
    int checkpoints = 0;
    std::function<void(uint64_t)> checkpoint = [&](uint64_t tick) {
        ++checkpoints;
        EXPECT_EQ(frameCount, CountAfter(tick + 5)) << "at tick " << tick + 5;
        size_t live = GdiLiveObjects();
        if (liveObjects == 0)
            liveObjects = live;
        EXPECT_EQ(live, liveObjects) << "live GDI objects at tick " << tick;
        RECT client{};
        GetClientRect(surface.hWnd, &client);
        size_t heap = HeapInUse();
        auto [first, fresh] = firstHeap.try_emplace({client.right, client.bottom}, heap);
        if (!fresh && heap > first->second)
            worstGrowth = std::max(worstGrowth, heap - first->second);
        if (tick + 1000 < kTicks) {
            ScriptBlock(tick + 1000);
            headless::At((tick + 1000) * kTick + 550, [&checkpoint, tick] { checkpoint(tick + 1000); });
        }
    };
    ScriptBlock(1);
    headless::At(1000 * kTick + 550, [&checkpoint] { checkpoint(1000); });

    // The last frame, as the window shows it just before the user closes it.
    Image last;
    int lastCount = 0;
    headless::At(kTicks * kTick + 40, [&] {
        lastCount = frameCount;
        last = Capture(headless::Pixels(headless::NewestWindow()));
    });
    headless::CloseAt(kTicks * kTick + 50);

    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(checkpoints, static_cast<int>(kTicks / 1000) - 1);
    EXPECT_LE(worstGrowth, 64u * 1024) << "the heap in use grew";
    ASSERT_EQ(lastCount, CountAfter(kTicks));
    const auto [width, height] = kSizes[((kTicks - 1) / 97 - 1) % 8];
    EXPECT_TRUE(SameImage(ComposeFrame(Shipped(), 717 - lastCount, width, height), last, 0, "soak-last-frame"));
}

}  // namespace
