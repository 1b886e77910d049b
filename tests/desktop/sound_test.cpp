// The shipped program's music through a sound server of the test's own (PulseAudio, a null sink at the
// music's own rate, so nothing is resampled), recorded from the sink's monitor and matched sample for sample;
// and closing while it plays, on each sound driver.
#include "program.h"
#include "recording.h"
#include "sound_drivers.h"
#include "sound_server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#ifndef ZORVA_PROGRAM
#error "ZORVA_PROGRAM names the shipped program"
#endif

namespace {

using namespace desktop;

constexpr int kGaplessMs = 5000;

// What a recording heard from its first sound on: `ms` of the music with neither gap nor jump, starting at
// loop frame `loopFrame`, which played at `startMs`.
::testing::AssertionResult Gapless(const std::vector<int16_t>& music, const std::vector<int16_t>& heard, int rate,
                                   int channels, long lastMs, long& loopFrame, long& startMs)
{
    std::vector<Stretch> stretches;
    ::testing::AssertionResult matched = Stretches(music, heard, rate, channels, stretches);
    if (!matched)
        return matched;
    const Stretch& first = stretches.front();
    loopFrame = first.loopFrame;
    startMs = lastMs - (static_cast<long>(heard.size()) / channels - first.start) * 1000 / rate;
    if (first.length < static_cast<long>(rate) * kGaplessMs / 1000) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "the music broke off " << first.length * 1000 / rate << " ms after its first sound;";
        for (size_t i = 1; i < stretches.size() && i < 4; ++i) {
            const Stretch& s = stretches[i];
            const Stretch& before = stretches[i - 1];
            failure << " then " << (s.start - before.start - before.length) * 1000 / rate << " ms of silence and a "
                    << (s.loopFrame - before.loopFrame - before.length) * 1000 / rate << " ms jump in the music;";
        }
        return failure;
    }
    return ::testing::AssertionSuccess();
}

// At start the music plays from its first sample; when the server dies and comes back, so does the music,
// where the loop would have been by then, and from there on without a break again. The program says once
// that it lost the sound and once that it is back.
TEST(SoundServerTest, MusicIsGaplessFromItsFirstSampleAtStartAndAfterTheServerRestarts)
{
    int rate = 0, channels = 0;
    std::vector<int16_t> music = ShippedFrames(rate, channels);
    long loop = static_cast<long>(music.size()) / channels;
    long firstSound = 0;
    while (music[firstSound * channels] == 0 && music[firstSound * channels + 1] == 0)
        ++firstSound;
    SoundServer server(rate, channels);
    ASSERT_TRUE(server.Ok()) << server.Error();

    SoundServer::Recorder atStart(server, "start");
    ASSERT_TRUE(atStart.Ok()) << "the monitor records nothing";
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(Start(run, ZORVA_PROGRAM, server.ClientEnvironment()));
    run.window = run.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run.window, 0u) << "no window; stderr: " << run.program->Stderr();
    long lastMs = 0;
    std::vector<int16_t> heard = SoundOn(atStart, rate, channels, kGaplessMs + 200, 15000, lastMs);
    ASSERT_FALSE(heard.empty()) << "no music reached the sink; stderr: " << run.program->Stderr();
    long startFrame = 0, startMs = 0;
    EXPECT_TRUE(Gapless(music, heard, rate, channels, lastMs, startFrame, startMs)) << "at start";
    // The server drops the first few milliseconds of any new stream (a file played with its own tools too).
    std::printf("at start the music began at loop frame %ld\n", startFrame);
    EXPECT_LE(startFrame - firstSound, rate / 50) << "the music did not start at its first sample";

    // Two seconds without a server: resuming where it stopped would be that far from where it should be.
    server.Kill();
    SleepMs(2000);
    ASSERT_TRUE(server.Start()) << server.Error();
    SoundServer::Recorder afterRestart(server, "restart");
    ASSERT_TRUE(afterRestart.Ok()) << "the monitor records nothing";
    heard = SoundOn(afterRestart, rate, channels, kGaplessMs + 200, 10000, lastMs);
    ASSERT_FALSE(heard.empty()) << "no music after the restart; stderr: " << run.program->Stderr();
    long backFrame = 0, backMs = 0;
    EXPECT_TRUE(Gapless(music, heard, rate, channels, lastMs, backFrame, backMs)) << "after the restart";
    long expected = (startFrame + (backMs - startMs) * rate / 1000) % loop;
    long off = (backFrame - expected + loop + loop / 2) % loop - loop / 2;
    std::printf("after the restart the music is %ld ms from where the loop would be\n", off * 1000 / rate);
    // What the new device holds makes it a little late, and the recorder's timing is loose.
    EXPECT_LT(std::abs(off), rate * 3 / 10) << "the loop is " << off * 1000 / rate << " ms from where it would be";

    ASSERT_TRUE(ClosesWithCodeZero(run)) << "stderr: " << run.program->Stderr();
    std::string error = run.program->Stderr();
    EXPECT_EQ(error.rfind("cannot play sound: ", 0), 0u) << error;
    size_t back = error.find("\nsound is back: playing through pulseaudio\n");
    EXPECT_NE(back, std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), back) << "two lines, the loss and the return: " << error;
    EXPECT_EQ(error.size(), back + std::string("\nsound is back: playing through pulseaudio\n").size()) << error;
}

}  // namespace

class SoundCloseTest : public ::testing::TestWithParam<std::string> {};

// Closing while the music plays, at a different point of the device's buffer each time: the process ends
// with code 0, having said nothing (the sound played throughout). How quickly it ends is measured by
// bench/close_run.sh.
TEST_P(SoundCloseTest, ClosesWithCodeZeroWhileTheMusicPlays)
{
    int rate = 0, channels = 0;
    ShippedFrames(rate, channels);
    SoundServer server(rate, channels);
    ASSERT_TRUE(server.Ok()) << server.Error();
    std::string diskFile = OutputPath("close.raw");
    SoundDriver driver;
    for (const SoundDriver& each : SoundDrivers(server, diskFile)) {
        if (each.name == GetParam())
            driver = each;
    }
    ASSERT_EQ(driver.name, GetParam());
    std::string binary = std::filesystem::path(ZORVA_PROGRAM).filename();
    for (int close = 0; close < 5; ++close) {
        SCOPED_TRACE("close " + std::to_string(close + 1));
        std::filesystem::remove(diskFile);
        ProgramRun run;
        ASSERT_NO_FATAL_FAILURE(Start(run, ZORVA_PROGRAM, driver.environment));
        run.window = run.x->FindWindow(kProgramTitle, 5000);
        ASSERT_NE(run.window, 0u) << "no window; stderr: " << run.program->Stderr();
        long until = NowMs() + 5000;
        while (!driver.playing(binary) && NowMs() < until)
            SleepMs(20);
        ASSERT_TRUE(driver.playing(binary)) << "no music within 5 s; stderr: " << run.program->Stderr();
        SleepMs(close * 53);
        ASSERT_TRUE(ClosesWithCodeZero(run));
        EXPECT_EQ(run.program->Stderr().find("cannot play sound"), std::string::npos) << run.program->Stderr();
        if (driver.name == "disk") {
            // The file writer writes a buffer (2048 frames at this rate) at a time: the last one whole.
            std::error_code none;
            EXPECT_EQ(std::filesystem::file_size(diskFile, none) % (2048 * 4), 0u) << "the sound ends mid-buffer";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, SoundCloseTest, ::testing::Values("pulseaudio", "alsa", "disk", "dummy"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
