// What a sound server's recorder heard, against the music it should be: cut into stretches of the loop.
#pragma once

#include "sound_server.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace desktop {

// A stretch of a recording that is a stretch of the music, and the loop's frame it starts at.
struct Stretch {
    long start, length, loopFrame;
};

// `heard` cut into stretches of `music` (interleaved frames, looped). Silence between them is skipped;
// false, naming the first sound found nowhere in the music.
::testing::AssertionResult Stretches(const std::vector<int16_t>& music, const std::vector<int16_t>& heard, int rate,
                                     int channels, std::vector<Stretch>& stretches);

// Waits until `recorder` holds `ms` milliseconds after its first sound: the recording, and when its last
// frame played. Empty when that did not come within `timeoutMs`.
std::vector<int16_t> SoundOn(const SoundServer::Recorder& recorder, int rate, int channels, int ms, int timeoutMs,
                             long& lastMs);

// The shipped music as interleaved frames.
std::vector<int16_t> ShippedFrames(int& rate, int& channels);

}  // namespace desktop
