// StartMusic on the headless host: the executable's sound 105 reaches the output, loops without a gap, and
// a missing or broken sound leaves the program silent.
#include <windows.h>
#include <mmsystem.h>

#include "host/headless/audio_capture.h"
#include "kernel32/module_resources.h"
#include "media/music.h"
#include "support/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr size_t kFrames = 464000;
constexpr size_t kDataAt = 58;

// The data chunk's samples, read from the committed file.
std::vector<int16_t> MusicSamples()
{
    std::ifstream in(std::string(ZORVA_SOURCE_DIR) + "/resources/music.wav", std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(kFrames * 2);
    if (file.size() == kDataAt + samples.size() * 2)
        std::memcpy(samples.data(), file.data() + kDataAt, samples.size() * 2);
    else
        samples.clear();
    return samples;
}

class Music : public ::testing::Test {
protected:
    void TearDown() override
    {
        PlaySoundA(nullptr, nullptr, 0);
        table_.reset();
    }

    // The executable's resources with sound 105 left out, or cut to `size` bytes.
    void ReplaceSound(bool keep, uint32_t size)
    {
        table_.reset();
        std::vector<ResourceEntry> kept;
        for (ResourceEntry entry : support::ShippedResources()) {
            bool sound = entry.typeName != nullptr && entry.id == 105;
            if (sound && !keep)
                continue;
            if (sound)
                entry.size = size;
            kept.push_back(entry);
        }
        table_.emplace(std::move(kept));
    }

    std::optional<support::ResourceTableInPlace> table_;
};

}  // namespace

TEST_F(Music, PlaysTheDataChunkInAnEndlessLoop)
{
    std::vector<int16_t> expected = MusicSamples();
    ASSERT_EQ(expected.size(), kFrames * 2);

    StartMusic();
    headless::AudioStream stream = headless::Audio();
    ASSERT_TRUE(stream.open);
    EXPECT_EQ(stream.sampleRate, 8000);
    EXPECT_EQ(stream.channels, 2);

    // Two and a half times through in device-sized buffers: both seams land inside a buffer.
    std::vector<int16_t> heard;
    while (heard.size() < expected.size() * 5 / 2) {
        std::vector<int16_t> part = headless::PullAudio(1024);
        ASSERT_EQ(part.size(), 2048u);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], expected[i % expected.size()]) << "sample " << i << ", frame " << i / 2 % kFrames;
}

TEST_F(Music, AMissingOrBrokenSoundIsSilent)
{
    struct Case {
        const char* name;
        bool keep;
        uint32_t size;
    };
    for (Case c : {Case{"missing", false, 0}, Case{"cut inside its header", true, 30},
                   Case{"cut inside its data", true, 1000000}}) {
        SCOPED_TRACE(c.name);
        ReplaceSound(c.keep, c.size);
        StartMusic();
        EXPECT_FALSE(headless::Audio().open);
        EXPECT_TRUE(headless::PullAudio(100).empty());
    }
}
