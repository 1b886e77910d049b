// How long the program takes from its start to its window mapped, for bench/startup_run.sh: with no sound
// device (the machine's own drivers, no server, no card), with ALSA failing (SDL held to ALSA, whose
// default device names a card that is not there), and with a sound server (PulseAudio of its own on a null
// sink); and, for the floor, with SDL's audio off. Each set-up runs `rounds` rounds of `runs` starts in one
// private Xvfb; a start counts from the fork to the first moment the window is viewable, polled every half
// millisecond.
//
//   startup_probe <program> [rounds] [runs]
#include "program.h"
#include "sound_server.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

using namespace desktop;

// The window's mapping time in ms after the start, -1 when it never came.
long StartToMapped(const Xvfb& x, const std::string& program, std::vector<std::string> environment)
{
    environment.push_back("DISPLAY=" + x.Name());
    environment.push_back("WAYLAND_DISPLAY");
    long start = NowMs();
    ProgramRun run;
    run.program = std::make_unique<Process>(std::vector<std::string>{program}, environment, "startup");
    long mapped = -1;
    while (NowMs() - start < 5000) {
        if ((run.window = x.FindWindow(kProgramTitle, 0)) != 0) {
            mapped = NowMs() - start;
            break;
        }
        usleep(500);
    }
    if (run.window != 0) {
        x.RequestClose(run.window);
        int code = 0;
        run.program->WaitExit(2000, code);
    }
    return mapped;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [rounds] [runs]\n", argv[0]);
        return 2;
    }
    std::string program = argv[1];
    int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    int runs = argc > 3 ? std::atoi(argv[3]) : 10;
    Xvfb x;
    if (!x.Ok()) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", x.Error().c_str());
        return 1;
    }
    std::string alsaConfig = OutputPath("asound.conf");
    std::ofstream(alsaConfig) << "pcm.!default { type hw card 9 }\nctl.!default { type hw card 9 }\n";
    SoundServer server(8000, 2);
    if (!server.Ok()) {
        std::fprintf(stderr, "%s\n", server.Error().c_str());
        return 1;
    }
    struct Setup {
        const char* name;
        std::vector<std::string> environment;
    };
    const Setup setups[] = {
        {"sound off (floor)", {"SDL_AUDIODRIVER=none"}},
        {"no sound device", {"SDL_AUDIODRIVER", "PULSE_SERVER=unix:/nonexistent"}},
        {"ALSA failing", {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + alsaConfig}},
        {"a sound server", server.ClientEnvironment()},
    };
    std::printf("start to window mapped, %d rounds of %d starts each\n", rounds, runs);
    std::printf("%-18s %8s %8s %8s %8s %22s\n", "", "median", "p90", "worst", "failed", "rounds all within 60");
    bool allWithin = true;
    for (const Setup& setup : setups) {
        std::vector<long> times;
        int roundsWithin = 0, failed = 0;
        for (int round = 0; round < rounds; ++round) {
            bool within = true;
            for (int run = 0; run < runs; ++run) {
                long ms = StartToMapped(x, program, setup.environment);
                if (ms < 0) {
                    ++failed;
                    within = false;
                    continue;
                }
                times.push_back(ms);
                within = within && ms <= 60;
            }
            roundsWithin += within;
        }
        std::sort(times.begin(), times.end());
        auto at = [&](double share) {
            return times.empty() ? -1 : times[static_cast<size_t>(share * (times.size() - 1))];
        };
        std::printf("%-18s %6ldms %6ldms %6ldms %8d %15d of %d\n", setup.name, at(0.5), at(0.9), at(1.0), failed,
                    roundsWithin, rounds);
        allWithin = allWithin && (roundsWithin == rounds || &setup == &setups[0]);
    }
    return allWithin ? 0 : 1;
}
