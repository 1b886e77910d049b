// winmm's PlaySoundA: one sound at a time, from the executable's "WAVE" resources, played through the host.
//
// Provides: SND_RESOURCE with SND_ASYNC, optionally SND_LOOP and SND_NOSTOP; SND_PURGE or a null sound stops.
// A new sound replaces the one playing. The call parses the RIFF data (wave_format.h), hands the host a pull
// function and returns at once; the host's audio thread pulls frames, and a looping sound wraps to its first
// frame inside the same pull, so the seam has neither gap nor repeat. Frames the host skips (it had no
// device for a while) move the sound on as if they had played.
// Limits: no files, aliases, SND_MEMORY or synchronous playback (those calls return FALSE); the sound's own
// rate and channel count are asked of the host, which converts if its device differs.
#include <windows.h>
#include <mmsystem.h>

#include "host/host.h"
#include "formats/wave_format.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// What the pull reads: written by PlaySoundA under the lock, read by the host's audio thread under it.
struct Playback {
    std::mutex lock;
    bool playing = false;
    bool loop = false;
    WaveFormat wave;
    size_t position = 0;  // next frame
};

// The device as PlaySoundA last opened it; the main thread's alone.
struct Device {
    bool open = false;
    int sampleRate = 0;
    int channels = 0;
};

// Never destroyed: a host may still pull while the process exits.
Playback& Shared()
{
    alignas(Playback) static unsigned char storage[sizeof(Playback)];
    static Playback* playback = new (storage) Playback;
    return *playback;
}

Device g_device;

void CopyFrames(const WaveFormat& wave, size_t from, size_t count, int16_t* out)
{
    const uint8_t* src = wave.samples + from * wave.blockAlign;
    size_t samples = count * wave.channels;
    if (wave.bitsPerSample == 16) {
        std::memcpy(out, src, samples * sizeof(int16_t));
    } else {
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<int16_t>((src[i] - 128) * 256);
    }
}

// Frames nobody heard (the host had no device for a while): the sound moves on as if they had played.
void Skip(Playback& playback, size_t frames)
{
    if (!playback.playing)
        return;
    size_t length = playback.wave.frames;
    if (playback.loop) {
        playback.position = (playback.position + frames % length) % length;
    } else if (frames >= length - playback.position) {
        playback.position = 0;
        playback.playing = false;
    } else {
        playback.position += frames;
    }
}

void Pull(void* context, int16_t* samples, int frames)
{
    auto& playback = *static_cast<Playback*>(context);
    std::lock_guard<std::mutex> guard(playback.lock);
    if (samples == nullptr) {
        Skip(playback, frames > 0 ? static_cast<size_t>(frames) : 0);
        return;
    }
    int channels = playback.wave.channels;
    int done = 0;
    while (done < frames && playback.playing) {
        size_t count = std::min<size_t>(frames - done, playback.wave.frames - playback.position);
        CopyFrames(playback.wave, playback.position, count, samples + static_cast<size_t>(done) * channels);
        done += static_cast<int>(count);
        playback.position += count;
        if (playback.position == playback.wave.frames) {
            playback.position = 0;
            playback.playing = playback.loop;
        }
    }
    if (done < frames)
        std::memset(samples + static_cast<size_t>(done) * channels, 0,
                    static_cast<size_t>(frames - done) * channels * sizeof(int16_t));
}

bool IsPlaying()
{
    Playback& playback = Shared();
    std::lock_guard<std::mutex> guard(playback.lock);
    return playback.playing;
}

void Stop()
{
    Playback& playback = Shared();
    {
        std::lock_guard<std::mutex> guard(playback.lock);
        playback.playing = false;
    }
    // Outside the lock: closing waits for a pull in progress, which takes the lock.
    if (g_device.open)
        host::CloseAudio();
    g_device = Device{};
}

bool Start(const WaveFormat& wave, bool loop)
{
    Playback& playback = Shared();
    if (g_device.open && (g_device.sampleRate != wave.sampleRate || g_device.channels != wave.channels))
        Stop();
    {
        std::lock_guard<std::mutex> guard(playback.lock);
        playback.wave = wave;
        playback.position = 0;
        playback.loop = loop;
        playback.playing = true;
    }
    if (g_device.open)
        return true;
    // The format is ParseWave's, checked there for every host.
    if (!host::OpenAudio(wave.sampleRate, wave.channels, Pull, &playback)) {
        std::lock_guard<std::mutex> guard(playback.lock);
        playback.playing = false;
        return false;
    }
    g_device = {true, wave.sampleRate, wave.channels};
    return true;
}

}  // namespace

BOOL WINAPI PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound)
{
    if (pszSound == nullptr || (fdwSound & SND_PURGE)) {
        Stop();
        return TRUE;
    }
    if ((fdwSound & SND_NOSTOP) && IsPlaying())
        return FALSE;
    // Any other request ends the sound playing, whether or not its own can start.
    const void* data = nullptr;
    HRSRC hrsrc = nullptr;
    if ((fdwSound & SND_RESOURCE) == SND_RESOURCE && (fdwSound & SND_ASYNC)) {
        hrsrc = FindResourceA(hmod, pszSound, "WAVE");
        data = hrsrc ? LockResource(LoadResource(hmod, hrsrc)) : nullptr;
    }
    WaveFormat wave;
    if (!data || !ParseWave(data, SizeofResource(hmod, hrsrc), wave)) {
        Stop();
        return FALSE;
    }
    return Start(wave, (fdwSound & SND_LOOP) != 0) ? TRUE : FALSE;
}
