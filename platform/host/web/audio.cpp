// Sound in a page: WebAudio at the caller's own rate and channel count, fed from the layer's pull.
//
// The page's main thread pulls here half a second at a time into buffers it queues back to back, each time
// one ends (page.js, feed): a worklet would exist only on secure origins, and could not read the module's
// memory anyway unless the page were served cross-origin isolated. The page makes its audio context only
// after the first frame is shown, so sound never delays the picture, and there the stream's clock starts;
// where the browser wants a gesture first, it starts it on the first click or key, and what nobody heard
// while the page waited is skipped.
#include "host/web/page.h"

#include <emscripten.h>

#include <vector>

namespace {

struct Stream {
    host::AudioPull pull = nullptr;
    void* context = nullptr;
    int channels = 0;
    std::vector<int16_t> block;
    std::vector<float> planar;
};

Stream g_stream;

}  // namespace

// The page's side asks for the next `frames` frames, and gets them as WebAudio holds them: each channel's
// samples in turn, as floats in [-1, 1), which it copies into a buffer as they are. They stay valid until
// the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const float* zorva_web_pull(int frames)
{
    if (g_stream.pull == nullptr || frames <= 0)
        return nullptr;
    const int channels = g_stream.channels;
    g_stream.block.resize(static_cast<size_t>(frames) * channels);
    g_stream.planar.resize(g_stream.block.size());
    g_stream.pull(g_stream.context, g_stream.block.data(), frames);
    for (int c = 0; c < channels; ++c) {
        float* to = g_stream.planar.data() + static_cast<size_t>(c) * frames;
        for (int i = 0; i < frames; ++i)
            to[i] = g_stream.block[static_cast<size_t>(i) * channels + c] / 32768.0f;
    }
    return g_stream.planar.data();
}

// The page's side skips `frames` frames nobody heard.
extern "C" EMSCRIPTEN_KEEPALIVE void zorva_web_skip(int frames)
{
    if (g_stream.pull != nullptr && frames > 0)
        g_stream.pull(g_stream.context, nullptr, frames);
}

namespace host {

bool OpenAudio(int sampleRate, int channels, AudioPull pull, void* context)
{
    CloseAudio();
    if (!zorva_page_open_audio(sampleRate, channels))
        return false;
    g_stream.pull = pull;
    g_stream.context = context;
    g_stream.channels = channels;
    return true;
}

void CloseAudio()
{
    if (g_stream.pull == nullptr)
        return;
    zorva_page_close_audio();
    g_stream = Stream{};
}

}  // namespace host
