// PlaySoundA on the headless host: what reaches the sound output, the loop seam, replacing and stopping.
#include <windows.h>
#include <mmsystem.h>

#include "host/headless/audio_capture.h"
#include "kernel32/module_resources.h"
#include "support/wave.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace support::wave;
using support::Bytes;

namespace {

constexpr DWORD kLoop = SND_RESOURCE | SND_LOOP | SND_ASYNC;
constexpr DWORD kOnce = SND_RESOURCE | SND_ASYNC;

// Sound 1: 1000 stereo frames, left i + 1 and right -(i + 1). Sound 2: 300 frames of 20000 + i.
std::vector<int16_t> Ramp(int frames, int base, int sign)
{
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(static_cast<int16_t>(base + i + 1));
        s.push_back(static_cast<int16_t>(sign * (base + i + 1)));
    }
    return s;
}

const std::vector<int16_t> kSound1 = Ramp(1000, 0, -1);
const std::vector<int16_t> kSound2 = Ramp(300, 20000, 1);
const Bytes kWave1 = Stereo16(kSound1);
const Bytes kWave2 = Stereo16(kSound2);
const Bytes kWave8BitMono = Riff({Chunk("fmt ", Format(1, 11025, 8)), Chunk("data", {0x00, 0x80, 0xFF, 0x81})});
const Bytes kBroken = Riff({Chunk("fmt ", Format(2, 8000, 16)), Chunk("data", kWave1, kWave1.size() + 10)});

const ResourceEntry kEntries[] = {
    {"WAVE", 0, 1, 1033, kWave1.data(), static_cast<uint32_t>(kWave1.size())},
    {"WAVE", 0, 2, 1033, kWave2.data(), static_cast<uint32_t>(kWave2.size())},
    {"WAVE", 0, 3, 1033, kWave8BitMono.data(), static_cast<uint32_t>(kWave8BitMono.size())},
    {"WAVE", 0, 4, 1033, kBroken.data(), static_cast<uint32_t>(kBroken.size())},
    {"WAVE", 0, 5, 1033, kWave1.data(), 40},  // cut inside its data
    {"SOUND", 0, 6, 1033, kWave1.data(), static_cast<uint32_t>(kWave1.size())},
};
const ResourceTable kTable = {kEntries, std::size(kEntries)};

class PlaySound : public ::testing::Test {
protected:
    void SetUp() override { previous_ = SetModuleResources(&kTable); }
    void TearDown() override
    {
        PlaySoundA(nullptr, nullptr, 0);
        headless::RefuseAudio(false);
        SetModuleResources(previous_);
    }

    const ResourceTable* previous_ = nullptr;
};

// The stream's next `frames`, pulled in uneven pieces as a device would.
std::vector<int16_t> PullPieces(int frames, int piece)
{
    std::vector<int16_t> all;
    while (frames > 0) {
        int n = std::min(piece, frames);
        std::vector<int16_t> part = headless::PullAudio(n);
        all.insert(all.end(), part.begin(), part.end());
        frames -= n;
        piece = piece * 7 % 997 + 1;
    }
    return all;
}

}  // namespace

TEST_F(PlaySound, LoopsSampleExactAcrossTheSeam)
{
    ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop));
    headless::AudioStream stream = headless::Audio();
    EXPECT_TRUE(stream.open);
    EXPECT_EQ(stream.sampleRate, 8000);
    EXPECT_EQ(stream.channels, 2);

    // Three and a half times round, in pieces whose edges fall all over the loop.
    std::vector<int16_t> heard = PullPieces(3500, 333);
    ASSERT_EQ(heard.size(), 7000u);
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], kSound1[i % kSound1.size()]) << "sample " << i;

    // A pull that ends just before, at or just after the seam, and the next one.
    for (int first : {998, 999, 1000, 1001}) {
        ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop));
        headless::PullAudio(first);
        heard = headless::PullAudio(3);
        for (size_t i = 0; i < heard.size(); ++i)
            ASSERT_EQ(heard[i], kSound1[(2 * first + i) % kSound1.size()])
                << "first pull " << first << ", sample " << i;
    }
}

TEST_F(PlaySound, ASoundPlayedOnceEndsInSilence)
{
    ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(2), nullptr, kOnce));
    std::vector<int16_t> heard = PullPieces(500, 64);
    ASSERT_EQ(heard.size(), 1000u);
    EXPECT_TRUE(std::equal(kSound2.begin(), kSound2.end(), heard.begin()));
    EXPECT_TRUE(std::all_of(heard.begin() + kSound2.size(), heard.end(), [](int16_t s) { return s == 0; }));
    EXPECT_TRUE(PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop | SND_NOSTOP)) << "nothing is playing any more";
}

TEST_F(PlaySound, NewSoundReplacesTheOldOne)
{
    ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop));
    headless::PullAudio(123);
    int opens = headless::Audio().opens;
    ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(2), nullptr, kLoop));
    EXPECT_EQ(headless::Audio().opens, opens) << "same format: the stream stays open";
    std::vector<int16_t> heard = headless::PullAudio(350);
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], kSound2[i % kSound2.size()]) << i;

    // Another format: the stream is opened anew at the sound's own.
    ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(3), nullptr, kOnce));
    headless::AudioStream stream = headless::Audio();
    EXPECT_EQ(stream.opens, opens + 1);
    EXPECT_EQ(stream.sampleRate, 11025);
    EXPECT_EQ(stream.channels, 1);
    EXPECT_EQ(headless::PullAudio(5), (std::vector<int16_t>{-32768, 0, 32512, 256, 0})) << "8-bit samples widened";
}

// After a time without a device the host skips what nobody heard: a loop goes on where it would have
// been, however many times round that is.
TEST_F(PlaySound, FramesTheHostSkipsMoveALoopOn)
{
    ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop));
    headless::PullAudio(100);
    headless::SkipAudio(2950);
    std::vector<int16_t> heard = headless::PullAudio(1000);
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], kSound1[(2 * 50 + i) % kSound1.size()])  // frame (100 + 2950) % 1000
            << "sample " << i;
}

// A sound played once (sound 2, 300 frames) that the host skips into, to its end or past it: it plays on
// from where the skip left it, or has ended by the time the skip returns, not at the next pull.
TEST_F(PlaySound, FramesTheHostSkipsCanEndASoundPlayedOnce)
{
    struct Case {
        const char* name;
        int pulled, skipped;
        int playsFrom;  // -1: ended
    };
    const Case cases[] = {
        {"into it", 100, 150, 250},
        {"to its last frame", 0, 299, 299},
        {"to exactly its end", 100, 200, -1},
        {"past its end", 0, 1000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(2), nullptr, kOnce));
        headless::PullAudio(c.pulled);
        headless::SkipAudio(c.skipped);
        // Starts sound 1 when nothing plays, and then it is stopped.
        bool playing = !PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop | SND_NOSTOP);
        EXPECT_EQ(playing, c.playsFrom >= 0);
        if (!playing) {
            PlaySoundA(nullptr, nullptr, 0);
            continue;
        }
        std::vector<int16_t> heard = headless::PullAudio(60);
        size_t left = kSound2.size() - 2 * c.playsFrom;
        EXPECT_TRUE(std::equal(kSound2.begin() + 2 * c.playsFrom, kSound2.end(), heard.begin()));
        EXPECT_TRUE(std::all_of(heard.begin() + left, heard.end(), [](int16_t s) { return s == 0; }));
    }
}

TEST_F(PlaySound, NoStopLeavesThePlayingSoundAlone)
{
    ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop));
    headless::PullAudio(10);
    EXPECT_FALSE(PlaySoundA(MAKEINTRESOURCEA(2), nullptr, kLoop | SND_NOSTOP));
    EXPECT_EQ(headless::PullAudio(1), (std::vector<int16_t>{11, -11}));
}

TEST_F(PlaySound, PurgeAndNullStop)
{
    struct Case {
        const char* name;
        LPCSTR sound;
        DWORD flags;
    };
    for (Case c : {Case{"null sound", nullptr, 0}, Case{"null sound, async", nullptr, SND_ASYNC},
                   Case{"purge", MAKEINTRESOURCEA(1), SND_PURGE}, Case{"purge, no name", nullptr, SND_PURGE}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop));
        EXPECT_TRUE(PlaySoundA(c.sound, nullptr, c.flags));
        EXPECT_FALSE(headless::Audio().open);
        EXPECT_TRUE(headless::PullAudio(10).empty());
    }
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0)) << "stopping when silent";
}

TEST_F(PlaySound, FailuresReturnFalseAndStaySilent)
{
    struct Case {
        const char* name;
        LPCSTR sound;
        HMODULE module;
        DWORD flags;
    };
    const Case cases[] = {
        {"missing resource", MAKEINTRESOURCEA(99), nullptr, kLoop},
        {"chunk past the end", MAKEINTRESOURCEA(4), nullptr, kLoop},
        {"resource cut short", MAKEINTRESOURCEA(5), nullptr, kLoop},
        {"not of type WAVE", MAKEINTRESOURCEA(6), nullptr, kLoop},
        {"named resource", "MUSIC", nullptr, kLoop},
        {"another module", MAKEINTRESOURCEA(1), reinterpret_cast<HMODULE>(0x10000000), kLoop},
        {"synchronous", MAKEINTRESOURCEA(1), nullptr, SND_RESOURCE | SND_LOOP},
        {"memory image", reinterpret_cast<LPCSTR>(kWave1.data()), nullptr, SND_MEMORY | SND_ASYNC},
        {"file name", "music.wav", nullptr, SND_FILENAME | SND_ASYNC},
        {"alias", "SystemStart", nullptr, SND_ALIAS | SND_ASYNC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(2), nullptr, kLoop));
        EXPECT_FALSE(PlaySoundA(c.sound, c.module, c.flags));
        std::vector<int16_t> heard = headless::PullAudio(4);
        EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](int16_t s) { return s == 0; }));
    }
}

TEST_F(PlaySound, NoSoundDeviceMeansFalse)
{
    headless::RefuseAudio(true);
    EXPECT_FALSE(PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop));
    EXPECT_FALSE(headless::Audio().open);
    headless::RefuseAudio(false);
    EXPECT_TRUE(PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop));
}

TEST_F(PlaySound, PullsOnAnotherThreadSeeWholeSounds)
{
    // The device's thread pulls without pause while the main thread switches sounds: every frame heard is a
    // frame of one sound or silence, never a torn mix or a read past the shorter sound.
    ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(1), nullptr, kLoop));
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::atomic<long> heard{0};
    std::thread device([&] {
        while (!done) {
            std::vector<int16_t> part = headless::PullAudio(97);
            for (size_t i = 0; i + 1 < part.size(); i += 2) {
                int left = part[i], right = part[i + 1];
                bool one = left >= 1 && left <= 1000 && right == -left;
                bool two = left >= 20001 && left <= 20300 && right == left;
                bool silent = left == 0 && right == 0;
                if (!one && !two && !silent)
                    ++bad;
            }
            heard += static_cast<long>(part.size() / 2);
        }
    });
    while (heard == 0)
        std::this_thread::yield();
    for (int i = 0; i < 2000; ++i) {
        PlaySoundA(MAKEINTRESOURCEA(i % 2 + 1), nullptr, i % 3 ? kLoop : kOnce);
        if (i % 100 == 99)
            PlaySoundA(nullptr, nullptr, 0);
    }
    done = true;
    device.join();
    EXPECT_EQ(bad, 0);
}
