// The sound keeper's decisions; see sound_keeper.h.
#include "host/sdl/sound_keeper.h"

#include <algorithm>

namespace sdlhost {

unsigned SoundKeeper::Want(int sampleRate, Time now)
{
    ++generation_;
    sampleRate_ = sampleRate;
    wantedAt_ = now;
    retry_ = kFirstRetry;
    retryAt_ = now;
    pulledAny_ = false;
    outage_ = false;
    silentSince_ = now;
    return generation_;
}

void SoundKeeper::Unwant()
{
    ++generation_;
    sampleRate_ = 0;
}

SoundKeeper::Step SoundKeeper::Next(Time now, Time& until) const
{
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
    if (generation == generation_) {
        outage_ = true;  // the clock runs on from when it was asked for, or from when the last device fell silent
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
        // Silent since the device went, or since it ran out of what it had, if that was earlier.
        if (pulledAny_)
            silentSince_ = std::min(silentSince_, now);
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
    int64_t skip = 0;
    // A first pull is never late: the clock starts there, unless sound was off before it.
    bool out = outage_ || (pulledAny_ && now - silentSince_ > kStall);
    if (out && now > silentSince_)
        skip = FramesIn(now - silentSince_);
    outage_ = false;
    pulledAny_ = true;
    // What the device has runs out this long after it started on it: now, or when it finishes what it held.
    Duration lasts =
        std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(int64_t{frames} * 1000000000 / sampleRate_));
    silentSince_ = std::max(now, silentSince_) + lasts;
    return skip;
}

int64_t SoundKeeper::FramesIn(Duration duration) const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(duration).count() * sampleRate_ / 1000000;
}

}  // namespace sdlhost
