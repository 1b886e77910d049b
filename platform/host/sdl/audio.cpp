// Sound on the SDL host: one stream at the caller's own format (signed 16-bit, its rate and channels); SDL
// converts to whatever the machine's device takes, and its audio thread calls the layer's pull for every
// buffer.
//
// A keeper thread of the host's own makes every SDL audio call, so OpenAudio and CloseAudio return at once
// whatever the device does: probing ALSA or a sound server that is not there takes tens of milliseconds, and
// the window must not wait for it. The keeper opens the device and then watches it; when it goes away (the
// sound server restarted, a card was pulled) it starts SDL's audio afresh and tries again. When to try,
// how long to back off and what each pull skips are the SoundKeeper's decisions (sound_keeper.h); this file
// only carries them out.
//
// The exit waits for no device (see AbandonAtExit): closing one waits for SDL's audio thread, which sleeps
// up to a whole buffer.
//
// The first failure is said once, on stderr, and so is the first time sound is back after it; ALSA's own
// complaints are kept off stderr through ALSA's error hook, so no other output of the process is touched.
#include "host/sdl/sdl_host.h"
#include "host/sdl/sound_keeper.h"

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
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using sdlhost::SoundKeeper;

// How long JoinAudio waits for the keeper to close the device.
constexpr auto kJoinWait = std::chrono::milliseconds(2000);
// Time enough for SDL's audio thread to hand the buffer it was last given to the device, a few
// microseconds of work.
constexpr auto kHandOver = std::chrono::milliseconds(5);

// What the layer asked for.
struct Stream {
    host::AudioPull pull = nullptr;  // null: no stream wanted
    void* context = nullptr;
    int sampleRate = 0;
    int channels = 0;
};

struct Audio {
    std::mutex lock;  // guards everything here; never held across an SDL audio call
    std::condition_variable wake;
    Stream stream;
    SoundKeeper keeper;
    SDL_AudioDeviceID device = 0;  // the keeper's open device
    Clock::time_point lastFill;    // when SDL's audio thread last left Fill
    bool keeperRunning = false;
    bool exiting = false;  // JoinAudio: the keeper closes the device and ends
    bool keeperDone = false;
    bool abandoned = false;  // the process exits: the keeper makes no more SDL calls
};

// Never destroyed: SDL's audio thread and the keeper may run while the process exits.
Audio& TheAudio()
{
    alignas(Audio) static unsigned char storage[sizeof(Audio)];
    static Audio* audio = new (storage) Audio;
    return *audio;
}

// The buffer's frames, or silence when the keeper says so.
void FillBuffer(Audio& audio, Uint8* bytes, int length)
{
    Stream& stream = audio.stream;
    int frames = audio.keeper.Plays() ? length / static_cast<int>(sizeof(int16_t) * stream.channels) : 0;
    int64_t missed = frames > 0 ? audio.keeper.Pull(Clock::now(), frames) : SoundKeeper::kSilence;
    if (missed == SoundKeeper::kSilence) {
        std::memset(bytes, 0, static_cast<size_t>(length));
        return;
    }
    while (missed > 0) {
        int skip = static_cast<int>(std::min<int64_t>(missed, INT_MAX / 2));
        stream.pull(stream.context, nullptr, skip);
        missed -= skip;
    }
    stream.pull(stream.context, reinterpret_cast<int16_t*>(bytes), frames);
}

void SDLCALL Fill(void* userdata, Uint8* bytes, int length)
{
    auto& audio = *static_cast<Audio*>(userdata);
    std::lock_guard<std::mutex> guard(audio.lock);
    FillBuffer(audio, bytes, length);
    audio.lastFill = Clock::now();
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

void Say(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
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
    SoundKeeper& keeper = audio.keeper;
    std::unique_lock<std::mutex> guard(audio.lock);
    while (!audio.exiting) {
        if (audio.abandoned) {
            if (device != audio.device)  // opened as the exit began: no buffer of it starts either
                SDL_LockAudioDevice(device);
            for (;;)
                audio.wake.wait(guard);
        }
        Clock::time_point until;
        switch (keeper.Next(Clock::now(), until)) {
        case SoundKeeper::Step::Close:
            keeper.Closed();
            audio.device = 0;
            guard.unlock();
            CloseDevice(device);
            guard.lock();
            break;
        case SoundKeeper::Step::Watch: {
            guard.unlock();
            bool lost = SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
            guard.lock();
            if (lost)
                keeper.Lost(Clock::now());
            else
                audio.wake.wait_until(guard, until);
            break;
        }
        case SoundKeeper::Step::Open: {
            unsigned generation = keeper.Generation();
            Stream wanted = audio.stream;
            guard.unlock();
            std::string reason;
            device = OpenDevice(audio, wanted, reason);
            guard.lock();
            if (audio.abandoned)
                break;
            audio.device = device;
            bool say =
                device == 0 ? keeper.OpenFailed(generation, Clock::now()) : keeper.Opened(generation, Clock::now());
            guard.unlock();
            if (say)
                Say(device == 0 ? "cannot play sound: " + reason
                                : std::string("sound is back: playing through ") + SDL_GetCurrentAudioDriver());
            if (device != 0)
                SDL_PauseAudioDevice(device, 0);
            guard.lock();
            break;
        }
        case SoundKeeper::Step::Wait:
            audio.wake.wait_until(guard, until);
            break;
        case SoundKeeper::Step::Idle:
            audio.wake.wait(guard);
            break;
        }
    }
    keeper.Closed();
    audio.device = 0;
    guard.unlock();
    CloseDevice(device);
    guard.lock();
    audio.keeperDone = true;
    audio.wake.notify_all();
}

int SDLCALL Keeper(void* audio)
{
    Keep(*static_cast<Audio*>(audio));
    return 0;
}

// The exit waits for no device: SDL's audio thread sleeps up to a whole buffer between pulls, and closing
// the device would wait for that. The buffer being filled is finished and handed to the device, so the
// sound stops on a buffer's edge; then SDL's device lock is kept to the end, so no other buffer starts
// while the C library tears down its streams (SDL's file writer writes through them).
void AbandonAtExit()
{
    Audio& audio = TheAudio();
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard<std::mutex> guard(audio.lock);
        if (!audio.keeperRunning)
            return;
        audio.abandoned = true;
        device = audio.device;
    }
    if (device == 0)
        return;
    SDL_LockAudioDevice(device);  // waits for a pull in progress
    Clock::time_point handedOver;
    {
        std::lock_guard<std::mutex> guard(audio.lock);
        handedOver = audio.lastFill + kHandOver;
    }
    std::this_thread::sleep_until(handedOver);
}

}  // namespace

namespace sdlhost {

void JoinAudio()
{
    Audio& audio = TheAudio();
    std::unique_lock<std::mutex> guard(audio.lock);
    if (!audio.keeperRunning)
        return;
    audio.exiting = true;
    audio.wake.notify_all();
    audio.wake.wait_for(guard, kJoinWait, [&] { return audio.keeperDone; });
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
    sdlhost::KeepStandardDescriptorsOpen();
    Audio& audio = TheAudio();
    std::lock_guard<std::mutex> guard(audio.lock);
    audio.stream = Stream{pull, context, sampleRate, channels};
    audio.keeper.Want(sampleRate, Clock::now());
    if (!audio.keeperRunning) {
        static bool abandonsAtExit = std::atexit(AbandonAtExit) == 0;
        (void)abandonsAtExit;
        audio.keeperRunning = true;
        // An SDL thread: SDL keeps per-thread state for every thread that calls it and frees it only for its own.
        SDL_Thread* keeper = SDL_CreateThread(Keeper, "sound keeper", &audio);
        if (keeper == nullptr) {
            audio.keeperRunning = false;
            audio.keeper.Unwant();
            audio.stream = Stream{};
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
    if (!audio.keeper.Wanted())
        return;
    audio.keeper.Unwant();
    audio.stream = Stream{};
    audio.wake.notify_all();
}

}  // namespace host
