// Sound on the SDL host: one stream at the caller's own format (signed 16-bit, its rate and channels); SDL
// converts to whatever the machine's device takes, and its audio thread calls the layer's pull for every
// buffer.
//
// A keeper thread of the host's own makes every SDL audio call, so OpenAudio and CloseAudio return at once
// whatever the device does: probing ALSA or a sound server that is not there takes tens of milliseconds, and
// the window must not wait for it. The keeper opens the device and then watches it; when it goes away (the
// sound server restarted, a card was pulled) it starts SDL's audio afresh and tries again, a few times a
// second at first and then every two seconds, never in a busy loop. The stream keeps a clock of its own,
// started at its first pull (or when it was asked for, if its first device failed): once a device is
// back after a failure, the keeper first pulls with no samples the frames nobody heard, so the music resumes
// where it would have been, and a device that falls well behind the clock later skips to it too.
//
// The first failure is said once, on stderr; ALSA's own complaints are kept off stderr through ALSA's error
// hook, so no other output of the process is touched.
#include "host/sdl/sdl_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kWatchPeriod = std::chrono::milliseconds(250);
constexpr auto kFirstRetry = std::chrono::milliseconds(250);
constexpr auto kLongestRetry = std::chrono::milliseconds(2000);
// A device that falls behind the stream's clock by more than this (it came back late, as a sound server
// just started does for a second or more, or its thread was starved) skips to where the clock is. Less is
// left alone: a device's clock may run a little slow, and a skip is heard.
constexpr int kSlackPerSecond = 4;  // a quarter of a second
// How long the exit waits for the keeper to close the device; it is never longer than one probe.
constexpr auto kExitWait = std::chrono::milliseconds(1000);

// What the layer asked for. A new generation for every OpenAudio and CloseAudio: a device opened for an
// older one is never given to the pull.
struct Stream {
    unsigned generation = 0;
    host::AudioPull pull = nullptr;  // null: no stream wanted
    void* context = nullptr;
    int sampleRate = 0;
    int channels = 0;
    Clock::time_point clockFrom;  // when frame 0 played, or would have
    int64_t pulled = 0;           // frames handed to a device, or skipped
    bool interrupted = false;     // a device failed or went away since it was asked for
};

struct Audio {
    std::mutex lock;  // guards everything here; never held across an SDL audio call
    std::condition_variable wake;
    Stream stream;
    unsigned deviceGeneration = 0;  // the stream the open device plays, 0 for none
    bool keeperRunning = false;
    bool exiting = false;
    bool keeperDone = false;
};

// Never destroyed: SDL's audio thread and the keeper may run while the process exits.
Audio& TheAudio()
{
    alignas(Audio) static unsigned char storage[sizeof(Audio)];
    static Audio* audio = new (storage) Audio;
    return *audio;
}

// The frames the stream would have played by now and did not, beyond `slack`; skipped through the pull
// with no samples.
void SkipWhatWasMissed(Stream& stream, int64_t slack)
{
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stream.clockFrom).count();
    int64_t missed = static_cast<int64_t>(elapsed) * stream.sampleRate / 1000 - stream.pulled;
    if (missed <= slack)
        return;
    while (missed > 0) {
        int frames = static_cast<int>(std::min<int64_t>(missed, INT_MAX / 2));
        stream.pull(stream.context, nullptr, frames);
        stream.pulled += frames;
        missed -= frames;
    }
}

void SDLCALL Fill(void* userdata, Uint8* bytes, int length)
{
    auto& audio = *static_cast<Audio*>(userdata);
    std::lock_guard<std::mutex> guard(audio.lock);
    Stream& stream = audio.stream;
    if (stream.pull == nullptr || audio.deviceGeneration != stream.generation) {
        std::memset(bytes, 0, static_cast<size_t>(length));
        return;
    }
    int frames = length / static_cast<int>(sizeof(int16_t) * stream.channels);
    if (stream.pulled == 0 && !stream.interrupted)
        stream.clockFrom = Clock::now();  // a slow first open or a late first pull is no reason to skip the start
    SkipWhatWasMissed(stream, stream.sampleRate / kSlackPerSecond);
    stream.pull(stream.context, reinterpret_cast<int16_t*>(bytes), frames);
    stream.pulled += frames;
}

// About a fifth of a second of sound, a power of two: few wake-ups, and room for the audio thread to be
// late on a loaded machine without a gap. Nothing waits on the sound, so the lag costs nothing.
Uint16 BufferFrames(int sampleRate)
{
    int frames = 64;
    while (frames < sampleRate / 5 && frames < 8192)
        frames *= 2;
    return static_cast<Uint16>(frames);
}

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints every failed lookup of its configuration (a machine without a card makes a dozen lines). It
// has a hook for that; SDL loads the same library, so setting the hook here quiets SDL's use of it too.
void QuietAlsa()
{
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept loaded, so the hook stays
    if (alsa == nullptr)
        return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(SilentAlsaError);
}

void SayOnce(const std::string& reason)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    std::fprintf(stderr, "cannot play sound: %s\n", reason.c_str());
    std::fflush(stderr);
}

// Opens a device for `stream`, paused; 0 and the reason when there is none.
SDL_AudioDeviceID OpenDevice(Audio& audio, const Stream& stream, std::string& reason)
{
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = stream.sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(stream.channels);
    wanted.samples = BufferFrames(stream.sampleRate);
    wanted.callback = Fill;
    wanted.userdata = &audio;
    // No changes allowed: the callback always gets the caller's own format and SDL does the converting.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

// A lost device is only found again by starting SDL's audio afresh: its sound-server connection died too.
void CloseDevice(SDL_AudioDeviceID& device)
{
    if (device == 0)
        return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}

void Keep(Audio& audio)
{
    QuietAlsa();
    SDL_AudioDeviceID device = 0;
    auto retry = kFirstRetry;
    Clock::time_point retryAt = Clock::now();
    unsigned tried = 0;  // the stream the retries are for; a new one is tried at once
    std::unique_lock<std::mutex> guard(audio.lock);
    while (!audio.exiting) {
        const Stream& stream = audio.stream;
        if (stream.generation != tried) {
            tried = stream.generation;
            retry = kFirstRetry;
            retryAt = Clock::now();
        }
        bool lost = false;
        if (device != 0 && audio.deviceGeneration == stream.generation) {
            guard.unlock();
            lost = SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
            guard.lock();
        }
        if (device != 0 && (lost || audio.deviceGeneration != audio.stream.generation)) {
            if (lost && audio.deviceGeneration == audio.stream.generation) {
                audio.stream.interrupted = true;
                retry = kFirstRetry;
                retryAt = Clock::now() + retry;
            }
            audio.deviceGeneration = 0;
            guard.unlock();
            CloseDevice(device);
            guard.lock();
            continue;
        }
        if (device == 0 && audio.stream.pull != nullptr && Clock::now() >= retryAt) {
            Stream wanted = audio.stream;
            guard.unlock();
            std::string reason;
            device = OpenDevice(audio, wanted, reason);
            if (device == 0)
                SayOnce(reason);
            guard.lock();
            if (device == 0) {
                if (audio.stream.generation == wanted.generation)
                    audio.stream.interrupted = true;
                retryAt = Clock::now() + retry;
                retry = std::min(retry * 2, kLongestRetry);
                continue;
            }
            if (audio.stream.generation != wanted.generation || audio.exiting)
                continue;  // asked for something else meanwhile: closed on the next turn
            if (audio.stream.interrupted)
                SkipWhatWasMissed(audio.stream, 0);
            audio.deviceGeneration = wanted.generation;
            retry = kFirstRetry;
            guard.unlock();
            SDL_PauseAudioDevice(device, 0);
            guard.lock();
            continue;
        }
        if (device != 0)
            audio.wake.wait_for(guard, kWatchPeriod);
        else if (audio.stream.pull != nullptr)
            audio.wake.wait_until(guard, retryAt);
        else
            audio.wake.wait(guard);
    }
    // The stream plays on until the device is closed: the exit leaves no silence after the sound.
    guard.unlock();
    CloseDevice(device);
    guard.lock();
    audio.deviceGeneration = 0;
    audio.keeperDone = true;
    audio.wake.notify_all();
}

int SDLCALL Keeper(void* audio)
{
    Keep(*static_cast<Audio*>(audio));
    return 0;
}

// Closes the device before the C library tears down its streams: SDL's file-writing driver, say, must not
// be writing while the exit flushes files.
void StopAtExit()
{
    Audio& audio = TheAudio();
    std::unique_lock<std::mutex> guard(audio.lock);
    if (!audio.keeperRunning)
        return;
    audio.exiting = true;
    audio.wake.notify_all();
    audio.wake.wait_for(guard, kExitWait, [&] { return audio.keeperDone; });
}

}  // namespace

namespace sdlhost {

void JoinAudio()
{
    StopAtExit();
    Audio& audio = TheAudio();
    std::lock_guard<std::mutex> guard(audio.lock);
    if (audio.keeperDone) {
        audio.keeperRunning = false;
        audio.exiting = false;
        audio.keeperDone = false;
    }
}

}  // namespace sdlhost

namespace host {

bool OpenAudio(int sampleRate, int channels, AudioPull pull, void* context)
{
    if (sampleRate <= 0 || channels <= 0 || channels > 8 || pull == nullptr) {
        CloseAudio();
        return false;
    }
    sdlhost::KeepStandardDescriptorsOpen();
    Audio& audio = TheAudio();
    std::lock_guard<std::mutex> guard(audio.lock);
    Stream stream;
    stream.generation = audio.stream.generation + 1;
    stream.pull = pull;
    stream.context = context;
    stream.sampleRate = sampleRate;
    stream.channels = channels;
    stream.clockFrom = Clock::now();
    audio.stream = stream;
    if (!audio.keeperRunning) {
        static bool stopsAtExit = std::atexit(StopAtExit) == 0;
        (void)stopsAtExit;
        audio.keeperRunning = true;
        // An SDL thread: SDL keeps per-thread state for every thread that calls it and frees it only for its own.
        SDL_Thread* keeper = SDL_CreateThread(Keeper, "sound keeper", &audio);
        if (keeper == nullptr) {
            audio.keeperRunning = false;
            return false;
        }
        SDL_DetachThread(keeper);
    }
    audio.wake.notify_all();
    return true;
}

void CloseAudio()
{
    Audio& audio = TheAudio();
    std::lock_guard<std::mutex> guard(audio.lock);
    if (audio.stream.pull == nullptr)
        return;
    Stream none;
    none.generation = audio.stream.generation + 1;
    audio.stream = none;
    audio.wake.notify_all();
}

}  // namespace host
