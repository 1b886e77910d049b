// The sound keeper's decisions, apart from the device they are carried out on (audio.cpp does that with
// SDL): when to open a device, when to try again and how long to back off, where the stream's clock
// stands, and what a pull skips. Plain state over times the caller passes in, so tests drive the clock;
// not thread-safe (audio.cpp holds its lock around every call).
//
// Opening: a new stream is tried at once; a failed open is tried again after a quarter of a second, then
// twice as long each time up to two seconds; a lost device is tried again after a quarter of a second. The
// back-off belongs to a stream: a new one never waits out the last one's.
//
// The stream's clock: frame 0 was heard at `clockFrom_`, at the latest it can have been. It starts at the
// first pull (at the request, if no device opened then), and each later pull that finds the device further
// behind moves it on: a device asks for more only once it has played what it had, so how late it asks is
// its lag (a sound server holds its first buffer for half a second and more, a slow device drifts), and
// never sound missed. A pull gets every frame in order, however late or slow its device, unless sound was
// off for real: no device could be opened, or a device went away. Then the pull first skips to where the
// clock is, so the music resumes where it would have been. A device opened after an outage gets one
// buffer of silence first and the skip is reckoned at its next pull, once it plays: a server just started
// holds that first buffer for a second or more, and the music would come back that much late.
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
    // are pulled at `now`, or kSilence: the device gets silence and nothing is pulled.
    bool Plays() const { return device_ && !lost_ && deviceGeneration_ == generation_ && Wanted(); }
    static constexpr int64_t kSilence = -1;
    int64_t Pull(Time now, int frames);

private:
    int64_t FramesIn(Duration duration) const;

    unsigned generation_ = 0;
    int sampleRate_ = 0;
    Duration retry_ = kFirstRetry;
    Time retryAt_{};
    bool device_ = false;
    bool lost_ = false;
    unsigned deviceGeneration_ = 0;
    Time clockFrom_{};
    int64_t pulled_ = 0;  // frames handed to a device, or skipped
    bool outage_ = false;
    bool primed_ = false;  // the device opened after the outage has had its buffer of silence
    bool saidFailure_ = false;
    bool saidBack_ = false;
};

}  // namespace sdlhost
