// The sound keeper's decisions; see sound_keeper.h.
#include "host/sdl/sound_keeper.h"

#include <algorithm>

namespace sdlhost {

// Decides when a sound device is opened, closed or retried, and how many frames a pull passes
// over. Want and Unwant change the generation, which Next compares with the device's to close one
// opened for an older stream. The caller carries out Next's step and reports back through
// OpenFailed, Opened, Lost or Closed; Pull turns elapsed time and frames already handed over into
// the skip.
unsigned SoundKeeper::Want(int sampleRate, Time now)
{
    ++generation_;
    sampleRate_ = sampleRate;
    retry_ = kFirstRetry;
    retryAt_ = now;
    clockFrom_ = now;
    pulled_ = 0;
    outage_ = false;
    return generation_;
}

void SoundKeeper::Unwant()
{
    ++generation_;
    sampleRate_ = 0;
}

SoundKeeper::Step SoundKeeper::Next(Time now, Time& until) const
{
    // Closing comes first, so a lost or outdated device is gone before another open is offered;
    // `until` is left untouched for Close and Open.
    if (device_ && (lost_ || deviceGeneration_ != generation_ || !Wanted()))
        return Step::Close;
    if (device_) {
        until = now + kWatchPeriod;
        return Step::Watch;
    }
    if (!Wanted()) {
        until = Time::max();
        return Step::Idle;
    }
    if (now >= retryAt_)
        return Step::Open;
    until = retryAt_;
    return Step::Wait;
}

bool SoundKeeper::OpenFailed(unsigned generation, Time now)
{
    // A failure reported for an older stream leaves the current one's retry times alone.
    if (generation == generation_) {
        outage_ = true;
        retryAt_ = now + retry_;
        retry_ = std::min(retry_ * 2, kLongestRetry);
    }
    bool say = !saidFailure_;
    saidFailure_ = true;
    return say;
}

bool SoundKeeper::Opened(unsigned generation, Time)
{
    device_ = true;
    lost_ = false;
    primed_ = false;
    deviceGeneration_ = generation;
    if (generation != generation_ || !Wanted())
        return false;  // closed on the next step, unheard
    retry_ = kFirstRetry;
    bool say = saidFailure_ && !saidBack_;
    saidBack_ = saidBack_ || say;
    return say;
}

void SoundKeeper::Lost(Time now)
{
    lost_ = true;
    if (deviceGeneration_ == generation_ && Wanted()) {
        outage_ = true;
        retry_ = kFirstRetry;
        retryAt_ = now + kFirstRetry;
    }
}

void SoundKeeper::Closed()
{
    device_ = false;
    lost_ = false;
    deviceGeneration_ = 0;
}

int64_t SoundKeeper::Pull(Time now, int frames)
{
    if (outage_ && !primed_) {
        primed_ = true;
        return kSilence;
    }
    int64_t skip = 0;
    // At 8000 Hz, with 2048 frames pulled and 1256 ms on the clock, 10048 frames are due, so 8000
    // are skipped.
    if (outage_)
        skip = std::max<int64_t>(0, FramesIn(now - clockFrom_) - pulled_);
    outage_ = false;
    pulled_ += skip;
    // Later than its frames say: the clock's start at the first pull, the device's lag after it.
    if (FramesIn(now - clockFrom_) >= pulled_)
        clockFrom_ =
            now - std::chrono::duration_cast<Duration>(std::chrono::microseconds(pulled_ * 1000000 / sampleRate_));
    pulled_ += frames;
    return skip;
}

int64_t SoundKeeper::FramesIn(Duration duration) const
{
    return duration <= Duration::zero()
               ? 0
               : std::chrono::duration_cast<std::chrono::microseconds>(duration).count() * sampleRate_ / 1000000;
}

}  // namespace sdlhost
