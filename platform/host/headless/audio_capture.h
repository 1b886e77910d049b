// The headless host's sound output, for tests: what stream the layer opened, and its frames on demand.
//
// Nothing pulls by itself: a test plays the device's thread, pulling as many frames as it likes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace headless {

struct AudioStream {
    bool open = false;
    int sampleRate = 0;
    int channels = 0;
    int opens = 0;  // OpenAudio calls that succeeded since the process started
};

AudioStream Audio();

// Pulls `frames` frames from the open stream, as the device would: interleaved signed 16-bit samples,
// `channels` per frame. Empty when no stream is open.
std::vector<int16_t> PullAudio(int frames);

// Asks the open stream to skip `frames` frames, as a host does when a device comes back after a time
// without one.
void SkipAudio(int frames);

// While set, OpenAudio fails as on a machine without a sound device.
void RefuseAudio(bool refuse);

// Called on the layer's thread each time a stream opens, so a test can see what the program had done by
// then; null for none.
void OnAudioOpened(std::function<void()> hook);

}  // namespace headless
