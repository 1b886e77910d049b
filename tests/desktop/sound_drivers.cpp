// The sound drivers the desktop tests play through.
#include "sound_drivers.h"

#include <filesystem>

namespace desktop {

// Pairs each driver's environment with its own test of whether sound flows: the server's list of
// streams for PulseAudio and ALSA, the file's growth for disk, a fixed wait for dummy. The server
// is held by reference, so it must outlive the returned entries.
std::vector<SoundDriver> SoundDrivers(const SoundServer& server, const std::string& diskFile)
{
    std::vector<std::string> pulse = server.ClientEnvironment();
    std::vector<std::string> alsa = pulse;
    pulse.push_back("SDL_AUDIODRIVER=pulseaudio");
    alsa.push_back("SDL_AUDIODRIVER=alsa");
    auto onServer = [&server](const std::string& binary) { return server.Playing(binary); };
    return {
        {"pulseaudio", pulse, onServer},
        {"alsa", alsa, onServer},
        {"disk",
         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + diskFile},
         [diskFile](const std::string&) {
             std::error_code none;  // not there yet
             // A missing file's size comes back as the largest value, which passes the first test,
             // so the error must be checked too.
             return std::filesystem::file_size(diskFile, none) > 0 && !none;
         }},
        {"dummy",
         {"SDL_AUDIODRIVER=dummy"},
         [](const std::string&) {
             SleepMs(500);
             return true;
         }},
    };
}

}  // namespace desktop
