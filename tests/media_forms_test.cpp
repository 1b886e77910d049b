// Media as ordinary tools save them: the shipped pictures and music stored again in each form the loaders
// read, by the writer in media_forms.h, load and play as that form holds them; forms that hold everything
// give exactly the shipped pixels and samples.
#include <windows.h>
#include <mmsystem.h>

#include "gdi32/gdi_internal.h"
#include "host/headless/audio_capture.h"
#include "kernel32/module_resources.h"
#include "media/music.h"
#include "support/bitmap.h"
#include "support/frames.h"
#include "support/media_forms.h"
#include "support/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using media_forms::Bytes;
using support::BitmapImage;
using support::Image;

// Stores the shipped pictures and music again in each listed form, installs the results as the
// module's resources, and compares what the program's loaders deliver with what the writer says
// the form can hold. The fixture keeps the replacement table for the current form and drops it at
// teardown. The entries point into byte buffers owned by the tests, so those buffers must stay
// alive while the resources are loaded or played.
class MediaForms : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Playback is stopped before the table goes, since the sound came from it.
        PlaySoundA(nullptr, nullptr, 0);
        table_.reset();
    }
    void Install(std::vector<ResourceEntry> entries)
    {
        table_.reset();
        table_.emplace(std::move(entries));
    }

    std::optional<support::ResourceTableInPlace> table_;
};

// Decides whether exact equality with the shipped colours can be demanded. A channel mask narrower
// than 8 bits loses shades even in a wide pixel; zero masks are skipped.
bool HoldsEveryColour(const media_forms::DibForm& form)
{
    if (form.bitCount < 24)
        return false;
    for (uint32_t mask : form.masks)
        if (mask && media_forms::Width(mask) < 8)
            return false;
    return true;
}

}  // namespace

TEST_F(MediaForms, EachPictureFormShowsWhatItHolds)
{
    support::Pictures shipped = support::ShippedPictures();
    const Image* pictures[3] = {&shipped.sprite, &shipped.mask, &shipped.background};
    for (const Image* picture : pictures)
        ASSERT_FALSE(picture->Empty());

    for (const media_forms::DibForm& form : media_forms::DibForms()) {
        SCOPED_TRACE(form.name);
        Image shown[3];
        Bytes files[3];
        std::vector<ResourceEntry> entries;
        for (int i = 0; i < 3; ++i) {
            // The writer also fills in the picture as this form can show it, and that is the
            // expected result, so forms with few colours are not held to the original.
            files[i] = media_forms::WriteBmp(*pictures[i], form, shown[i]);
            // A bitmap resource has no 14-byte file header, so both the pointer and the size skip
            // it.
            entries.push_back({nullptr, 2, static_cast<uint16_t>(101 + i), 1033, files[i].data() + 14,
                               static_cast<uint32_t>(files[i].size() - 14)});
        }
        // The mask's two colours fit every form; the others' colours fit the forms of 24 bits and more.
        EXPECT_TRUE(shown[1].pixels == shipped.mask.pixels);
        if (HoldsEveryColour(form)) {
            EXPECT_TRUE(shown[0].pixels == shipped.sprite.pixels);
            EXPECT_TRUE(shown[2].pixels == shipped.background.pixels);
        }
        Install(entries);
        for (int i = 0; i < 3; ++i) {
            HBITMAP hbm = LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(101 + i));
            ASSERT_NE(hbm, nullptr) << 101 + i;
            // The label carries picture number and bit depth, such as form-102-4, to tell failures
            // apart.
            EXPECT_TRUE(support::SameImage(shown[i], BitmapImage(hbm), 0,
                                           "form-" + std::to_string(101 + i) + "-" + std::to_string(form.bitCount)));
            DeleteObject(hbm);
        }
    }
}

TEST_F(MediaForms, EachSoundFormPlaysWhatItHolds)
{
    int rate = 0, channels = 0;
    std::vector<unsigned char> data = support::ShippedMusic(rate, channels);
    ASSERT_EQ(channels, 2);
    std::vector<int16_t> shipped(data.size() / 2);
    // The music arrives as raw bytes; copying them gives properly aligned 16-bit samples.
    std::memcpy(shipped.data(), data.data(), shipped.size() * 2);
    ASSERT_FALSE(shipped.empty());

    for (const media_forms::WaveForm& form : media_forms::WaveForms()) {
        SCOPED_TRACE(form.name);
        std::vector<int16_t> heard;
        Bytes file = media_forms::WriteWave(shipped, form, heard);
        if (form.bits == 16 && form.channels == 2) {
            EXPECT_TRUE(heard == shipped);
        }
        // Unlike the bitmaps, the sound is installed as the whole file, headers included.
        Install({{"WAVE", 0, 105, 1033, file.data(), static_cast<uint32_t>(file.size())}});
        StartMusic();
        headless::AudioStream stream = headless::Audio();
        // Stops here if nothing is playing, because the loop below ends only once enough samples
        // have come.
        ASSERT_TRUE(stream.open);
        EXPECT_EQ(stream.sampleRate, form.rate);
        EXPECT_EQ(stream.channels, form.channels);
        // Once through and over the seam into the next loop.
        const size_t frames = heard.size() / form.channels;
        std::vector<int16_t> played;
        // Going 4096 samples past the end makes the playback cross the seam, and the modulo below
        // then expects the beginning again.
        while (played.size() < heard.size() + 4096)
            for (int16_t s : headless::PullAudio(1000))
                played.push_back(s);
        size_t wrong = 0, first = 0;
        for (size_t i = 0; i < played.size(); ++i)
            if (played[i] != heard[i % heard.size()] && wrong++ == 0)
                first = i;
        EXPECT_EQ(wrong, 0u) << "first at sample " << first << " of " << frames << " frames";
    }
}
