// A sound server of a test's own: PulseAudio on a null sink at a chosen format, its socket in a fresh
// folder, and recorders of the sink's monitor. A recorder hears nothing for a second or two after it
// connects (the idle sink wakes that late), and may then get a burst of what the sink held; from then on it
// records without a break, silence included, so the last frame recorded is the one playing now.
#pragma once

#include "x_session.h"

#include <memory>
#include <string>
#include <vector>

namespace desktop {

class SoundServer {
public:
    SoundServer(int sampleRate, int channels);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // What a client needs to reach this server and no other (and never to start one of its own), through
    // libpulse or through ALSA's default device.
    std::vector<std::string> ClientEnvironment() const;

    // Ends the server at once, as a crash would; Start brings it back on the same socket.
    void Kill();
    bool Start();

    // True while the program `binary` (a file name) plays into the sink.
    bool Playing(const std::string& binary) const;

    // A recorder of the monitor, made once it records; its raw interleaved 16-bit frames in Recording().
    class Recorder {
    public:
        Recorder(const SoundServer& server, const std::string& name);
        bool Ok() const { return ok_; }
        std::vector<int16_t> Recording() const;

    private:
        std::unique_ptr<Process> process_;
        bool ok_ = false;
    };

private:
    std::string folder_;
    std::string error_;
    int sampleRate_, channels_;
    std::unique_ptr<Process> server_;
    int starts_ = 0;
};

}  // namespace desktop
