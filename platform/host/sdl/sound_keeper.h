// The sound keeper's decisions, apart from the device they are carried out on (audio.cpp does that with
// SDL): when to open a device, when to try again and how long to back off, where the stream's clock
// stands, and what a pull skips. Plain state over times the caller passes in, so tests drive the clock;
// not thread-safe (audio.cpp holds its lock around every call).
//
// Opening: a new stream is tried at once; a failed open is tried again after a quarter of a second, then
// twice as long each time up to two seconds; a lost device is tried again after a quarter of a second. The
// back-off belongs to a stream: a new one never waits out the last one's.
//
// Skipping: a pull gets every frame in order, however late or slow its device, unless sound was off for
// real: no device could be opened, a device went away, or a device asked for nothing for over a second
// past the end of what it had. Then the pull first skips what nobody heard, so the music resumes where it
// would have been. A device's lag (a sound server holds half a second and more at its start) is never an
// outage: what the device still holds is not missed.
#pragma once

#include <chrono>
#include <cstdint>

namespace sdlhost {

class SoundKeeper {
public:
    using Time = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    static constexpr Duration kFirstRetry = std::chrono::milliseconds(250);
    static constexpr Duration kLongestRetry = std::chrono::milliseconds(2000);
    static constexpr Duration kWatchPeriod = std::chrono::milliseconds(250);
    // How long past the end of what it had a device may go without asking before the time counts as an
    // outage; below this a device is only slow, and a skip would be heard.
    static constexpr Duration kStall = std::chrono::milliseconds(1000);

    // The layer's side: a new stream (a new generation, tried at once) or none.
    unsigned Want(int sampleRate, Time now);
    void Unwant();
    unsigned Generation() const { return generation_; }
    bool Wanted() const { return sampleRate_ > 0; }

    // The keeper thread's side: what to do next; `until` is when to look again after a Watch or a Wait
    // (Time::max() after Idle: until told).
    enum class Step { Open, Close, Watch, Wait, Idle };
    Step Next(Time now, Time& until) const;
    // True when this failure is the one to say (the first, once).
    bool OpenFailed(unsigned generation, Time now);
    // A device is open for `generation` (maybe no longer the stream's: Next then closes it). True when sound
    // is back after a failure was said, the one time that is to be said.
    bool Opened(unsigned generation, Time now);
    void Lost(Time now);
    void Closed();

    // The pull's side: whether the open device plays the stream, and the frames to skip before `frames`
    // are pulled at `now`.
    bool Plays() const { return device_ && !lost_ && deviceGeneration_ == generation_ && Wanted(); }
    int64_t Pull(Time now, int frames);

private:
    int64_t FramesIn(Duration duration) const;

    unsigned generation_ = 0;
    int sampleRate_ = 0;
    Time wantedAt_{};
    Duration retry_ = kFirstRetry;
    Time retryAt_{};
    bool device_ = false;
    bool lost_ = false;
    unsigned deviceGeneration_ = 0;
    // The stream's clock: nothing heard since `silentSince_`, and whether that was an outage already.
    bool pulledAny_ = false;
    bool outage_ = false;
    Time silentSince_{};
    bool saidFailure_ = false;
    bool saidBack_ = false;
};

}  // namespace sdlhost
