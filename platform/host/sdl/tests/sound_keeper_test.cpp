// The SDL host's sound keeper on a clock the tests drive: when it opens and tries again, and what a pull
// skips for a late, slow or lost device.
#include "host/sdl/sound_keeper.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sdlhost::SoundKeeper;
using Step = SoundKeeper::Step;
using Time = SoundKeeper::Time;
using std::chrono::milliseconds;

constexpr int kRate = 8000;
constexpr int kBuffer = 2048;  // 256 ms at kRate
const Time kStart = Time{} + std::chrono::hours(1);

Time At(long ms)
{
    return kStart + milliseconds(ms);
}

// Runs the keeper's loop from `from` to `to` with every open failing, as audio.cpp would; the times of the
// attempts. Stops at 1000 attempts: more than that in a few seconds is a busy loop.
std::vector<long> FailingOpens(SoundKeeper& keeper, long from, long to)
{
    std::vector<long> attempts;
    Time now = At(from);
    while (now <= At(to) && attempts.size() < 1000) {
        Time until;
        Step step = keeper.Next(now, until);
        if (step == Step::Open) {
            attempts.push_back(std::chrono::duration_cast<milliseconds>(now - kStart).count());
            keeper.OpenFailed(keeper.Generation(), now);
        } else {
            EXPECT_EQ(step, Step::Wait);
            EXPECT_GT(until, now) << "a wait that is no wait";
            if (until <= now)
                break;
            now = until;
        }
    }
    return attempts;
}

long CountIn(const std::vector<long>& attempts, long from, long to)
{
    long count = 0;
    for (long at : attempts)
        count += at >= from && at < to;
    return count;
}

TEST(SoundKeeper, WithNoDeviceItTriesAFewTimesASecondThenEveryTwoSeconds)
{
    SoundKeeper keeper;
    keeper.Want(kRate, At(0));
    std::vector<long> attempts = FailingOpens(keeper, 0, 60000);
    ASSERT_FALSE(attempts.empty());
    EXPECT_EQ(attempts.front(), 0) << "a new stream is tried at once";
    EXPECT_LE(CountIn(attempts, 0, 1000), 4);
    EXPECT_GE(CountIn(attempts, 0, 1000), 2) << "a quarter of a second, then twice as long";
    // Every two seconds from then on, and never giving up.
    EXPECT_GE(CountIn(attempts, 10000, 60000), 24);
    EXPECT_LE(CountIn(attempts, 10000, 60000), 26);
}

TEST(SoundKeeper, ALostDeviceIsClosedAndTriedAgainAfterAQuarterOfASecond)
{
    SoundKeeper keeper;
    unsigned generation = keeper.Want(kRate, At(0));
    Time until;
    ASSERT_EQ(keeper.Next(At(0), until), Step::Open);
    keeper.Opened(generation, At(0));
    EXPECT_EQ(keeper.Next(At(10), until), Step::Watch);
    EXPECT_EQ(until, At(10) + SoundKeeper::kWatchPeriod);
    keeper.Lost(At(5000));
    EXPECT_FALSE(keeper.Plays());
    ASSERT_EQ(keeper.Next(At(5000), until), Step::Close);
    keeper.Closed();
    EXPECT_EQ(keeper.Next(At(5000), until), Step::Wait);
    EXPECT_EQ(until, At(5250));
    // And the failures after it back off as at the start.
    std::vector<long> attempts = FailingOpens(keeper, 5000, 15000);
    EXPECT_EQ(attempts.front(), 5250);
    EXPECT_LE(CountIn(attempts, 5000, 15000), 8);
}

// A stream's back-off is its own: a new sound (or the same asked for again) is tried at once, and its
// first failure waits a quarter of a second, not the two seconds the last one had reached.
TEST(SoundKeeper, ANewSoundIsTriedAtOnceWhateverTheLastOnesBackOff)
{
    SoundKeeper keeper;
    keeper.Want(kRate, At(0));
    std::vector<long> old = FailingOpens(keeper, 0, 20000);
    long lastFailure = old.back();
    keeper.Want(kRate, At(lastFailure + 10));
    std::vector<long> attempts = FailingOpens(keeper, lastFailure + 10, lastFailure + 1000);
    ASSERT_GE(attempts.size(), 2u);
    EXPECT_EQ(attempts[0], lastFailure + 10);
    EXPECT_EQ(attempts[1], lastFailure + 260);
}

// The old stream's device is closed once another is asked for, or none.
TEST(SoundKeeper, ADeviceOpenedForAnOlderStreamIsClosedUnplayed)
{
    for (bool another : {true, false}) {
        SoundKeeper keeper;
        unsigned first = keeper.Want(kRate, At(0));
        if (another)
            keeper.Want(kRate, At(5));
        else
            keeper.Unwant();
        keeper.Opened(first, At(10));
        EXPECT_FALSE(keeper.Plays());
        Time until;
        EXPECT_EQ(keeper.Next(At(10), until), Step::Close) << (another ? "another stream" : "no stream");
    }
}

// A device that opens for the stream and pulls `kBuffer` frames at each of `pulls` (milliseconds after
// the stream was asked for); the frames each pull skipped.
std::vector<int64_t> Skips(SoundKeeper& keeper, const std::vector<long>& pulls)
{
    std::vector<int64_t> skips;
    for (long at : pulls)
        skips.push_back(keeper.Pull(At(at), kBuffer));
    return skips;
}

std::vector<long> Every(long from, long period, int count)
{
    std::vector<long> times;
    for (int i = 0; i < count; ++i)
        times.push_back(from + period * i);
    return times;
}

// A new stream owes nothing to the last one's outage: its first pull plays its first frame.
TEST(SoundKeeper, ANewStreamStartsAtItsFirstFrameWhateverTheLastOnesOutage)
{
    SoundKeeper keeper;
    unsigned first = keeper.Want(kRate, At(0));
    keeper.Opened(first, At(0));
    keeper.Pull(At(10), kBuffer);
    keeper.Lost(At(300));
    keeper.Closed();
    ASSERT_FALSE(FailingOpens(keeper, 300, 3000).empty());
    unsigned second = keeper.Want(kRate, At(3000));
    keeper.Opened(second, At(3010));
    EXPECT_EQ(Skips(keeper, Every(3500, 256, 5)), std::vector<int64_t>(5, 0));
}

struct PullCase {
    const char* name;
    std::vector<long> pulls;
};

// However late its first pull and however slow the device, nothing is skipped: the device's lag is not
// sound missed, and a skip would be heard.
TEST(SoundKeeper, ALateOrSlowDeviceGetsEveryFrame)
{
    std::vector<long> serverStart = {40, 550};  // a sound server holds the first buffer half a second
    for (long at : Every(550 + 256, 256, 40))
        serverStart.push_back(at);
    std::vector<long> bursts = {0, 0, 0, 0};  // four buffers at once, then one a buffer
    for (long at : Every(1024, 256, 40))
        bursts.push_back(at);
    const PullCase cases[] = {
        {"on time", Every(5, 256, 40)},
        {"first pull 1.5 s late", Every(1500, 256, 40)},
        {"first pull 5 s late", Every(5000, 256, 40)},
        {"25 ms behind the clock at every pull", Every(25, 281, 40)},
        {"a tenth slow for a minute", Every(0, 282, 220)},
        {"a sound server's start", serverStart},
        {"bursts", bursts},
        {"a sound server waking: one pull 1.4 s late", {0, 1400, 1656, 1912}},
    };
    for (const PullCase& c : cases) {
        SoundKeeper keeper;
        unsigned generation = keeper.Want(kRate, At(0));
        keeper.Opened(generation, At(1));
        ASSERT_TRUE(keeper.Plays());
        std::vector<int64_t> skips = Skips(keeper, c.pulls);
        EXPECT_EQ(skips, std::vector<int64_t>(c.pulls.size(), 0)) << c.name;
    }
}

struct OutageCase {
    const char* name;
    bool lost;         // a device went away after its pulls; else there was none from the start
    long openAfterMs;  // from the start, or from when the lost device ran out of what it had
    long firstPullMs = 100;
    int pulls = 10;
};

// After a real outage the device's first buffer is silence, and its next pull (once it plays, 1.2 s later
// here) skips what nobody heard until then, within a millisecond's frames, and only once.
TEST(SoundKeeper, AfterAnOutageThePullSkipsWhatNobodyHeard)
{
    const OutageCase cases[] = {
        {"no device for its first 1.7 s", false, 1700},
        {"lost, back 2 s later", true, 2000},
        {"lost, back at the first retry", true, 450},
        // The clock starts at the first pull, however late: nobody heard the music before it.
        {"lost after one pull made 1.5 s late", true, 450, 1500, 1},
    };
    for (const OutageCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundKeeper keeper;
        unsigned generation = keeper.Want(kRate, At(0));
        long silentFrom = 0;
        if (c.lost) {
            keeper.Opened(generation, At(0));
            std::vector<long> pulls = Every(c.firstPullMs, 256, c.pulls);
            ASSERT_EQ(Skips(keeper, pulls), std::vector<int64_t>(pulls.size(), 0));
            silentFrom = pulls.back() + 256;    // the device played what it had until then
            keeper.Lost(At(silentFrom + 200));  // noticed a little later, at the next look
            Time until;
            ASSERT_EQ(keeper.Next(At(silentFrom + 200), until), Step::Close);
            keeper.Closed();
        } else {
            ASSERT_FALSE(FailingOpens(keeper, 0, c.openAfterMs - 1).empty());
        }
        long openedAt = silentFrom + c.openAfterMs;
        keeper.Opened(generation, At(openedAt));
        ASSERT_TRUE(keeper.Plays());
        EXPECT_EQ(keeper.Pull(At(openedAt + 10), kBuffer), SoundKeeper::kSilence);
        long playsAt = openedAt + 1210;
        EXPECT_NEAR(keeper.Pull(At(playsAt), kBuffer), (playsAt - silentFrom) * kRate / 1000, kRate / 1000);
        EXPECT_EQ(Skips(keeper, Every(playsAt + 256, 256, 10)), std::vector<int64_t>(10, 0)) << "skipped again";
    }
}

TEST(SoundKeeper, TheFirstFailureIsSaidOnceAndSoIsTheReturnAfterIt)
{
    SoundKeeper keeper;
    unsigned generation = keeper.Want(kRate, At(0));
    EXPECT_FALSE(keeper.Opened(generation, At(0))) << "nothing was lost";
    keeper.Lost(At(1000));
    keeper.Closed();
    EXPECT_TRUE(keeper.OpenFailed(generation, At(1250)));
    EXPECT_FALSE(keeper.OpenFailed(generation, At(1750)));
    EXPECT_TRUE(keeper.Opened(generation, At(2750)));
    keeper.Lost(At(3000));
    keeper.Closed();
    EXPECT_FALSE(keeper.OpenFailed(generation, At(3250)));
    EXPECT_FALSE(keeper.Opened(generation, At(3750)));
}

}  // namespace
