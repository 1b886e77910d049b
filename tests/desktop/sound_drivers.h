// The SDL sound drivers a desktop can give the program, each set up to play here: PulseAudio and ALSA into
// the test's own sound server, SDL's file writer at its own pace, and SDL's dummy device.
#pragma once

#include "sound_server.h"

#include <functional>
#include <string>
#include <vector>

namespace desktop {

struct SoundDriver {
    std::string name;
    std::vector<std::string> environment;
    // True once the program `binary` (a file name) plays through it; the dummy device shows nothing, and
    // is taken to play half a second after the window is shown.
    std::function<bool(const std::string& binary)> playing;
};

// `diskFile`: where SDL's file writer writes.
std::vector<SoundDriver> SoundDrivers(const SoundServer& server, const std::string& diskFile);

}  // namespace desktop
