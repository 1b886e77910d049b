// Sound on the SDL host: one playback device opened at the caller's own format (signed 16-bit, its rate
// and channels); SDL converts to whatever the machine's device takes. SDL's audio thread calls the layer's
// pull for every buffer. No device, or no audio at all: OpenAudio says false and nothing is printed.
#include "host/sdl/sdl_host.h"

namespace {

struct Stream {
    SDL_AudioDeviceID device = 0;
    host::AudioPull pull = nullptr;
    void* context = nullptr;
    int channels = 0;
};

Stream g_stream;

// About a tenth of a second at the music's 8000 frames a second: few wake-ups, no audible lag.
constexpr Uint16 kBufferFrames = 1024;

void SDLCALL Fill(void* userdata, Uint8* bytes, int length)
{
    auto* stream = static_cast<Stream*>(userdata);
    int frames = length / static_cast<int>(sizeof(int16_t) * stream->channels);
    stream->pull(stream->context, reinterpret_cast<int16_t*>(bytes), frames);
}

}  // namespace

namespace host {

bool OpenAudio(int sampleRate, int channels, AudioPull pull, void* context)
{
    CloseAudio();
    if (sampleRate <= 0 || channels <= 0 || channels > 8 || pull == nullptr)
        return false;
    sdlhost::QuietStderr quiet;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    g_stream.pull = pull;
    g_stream.context = context;
    g_stream.channels = channels;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = kBufferFrames;
    wanted.callback = Fill;
    wanted.userdata = &g_stream;
    // No changes allowed: the callback always gets the caller's own format and SDL does the converting.
    g_stream.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (g_stream.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(g_stream.device, 0);
    return true;
}

// Returns once SDL's audio thread has made its last pull.
void CloseAudio()
{
    if (g_stream.device == 0)
        return;
    SDL_CloseAudioDevice(g_stream.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_stream = Stream{};
}

}  // namespace host
