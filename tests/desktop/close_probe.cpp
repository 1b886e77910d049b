// How long the program takes from the close request to its end with the music playing, for
// bench/close_run.sh: on each sound driver (sound_drivers.h), `closes` closes each in one private Xvfb,
// each at a different point of the device's buffer. A close counts from the window manager's request
// (WM_DELETE_WINDOW sent) to the moment the process has ended, polled every fifth of a millisecond; that
// is WM_DESTROY to the end, plus the request's way through the X server and the layer.
//
//   close_probe <program> [closes]
#include "program.h"
#include "sound_drivers.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

using namespace desktop;

// The close's time in ms, -1 when the program did not play, close, or end with code 0.
double TimedClose(const Xvfb& x, const std::string& program, const SoundDriver& driver, const std::string& diskFile,
                  int delayMs)
{
    std::filesystem::remove(diskFile);
    std::vector<std::string> environment = driver.environment;
    environment.push_back("DISPLAY=" + x.Name());
    environment.push_back("WAYLAND_DISPLAY");
    Process process({program}, environment, "close");
    ::Window window = x.FindWindow(kProgramTitle, 5000);
    if (window == 0)
        return -1;
    std::string binary = std::filesystem::path(program).filename();
    long until = NowMs() + 5000;
    while (!driver.playing(binary)) {
        if (NowMs() >= until)
            return -1;
        SleepMs(20);
    }
    SleepMs(delayMs);
    auto start = std::chrono::steady_clock::now();
    x.RequestClose(window);
    siginfo_t info{};
    for (;;) {
        info.si_pid = 0;
        // Seen ended, not yet reaped: the Process reaps it and reads its code.
        if (waitid(P_PID, process.Pid(), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == process.Pid())
            break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
            return -1;
        usleep(200);
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    int code = -1;
    process.WaitExit(1000, code);
    return code == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [closes]\n", argv[0]);
        return 2;
    }
    std::string program = argv[1];
    int closes = argc > 2 ? std::atoi(argv[2]) : 20;
    Xvfb x;
    if (!x.Ok()) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", x.Error().c_str());
        return 1;
    }
    SoundServer server(8000, 2);
    if (!server.Ok()) {
        std::fprintf(stderr, "%s\n", server.Error().c_str());
        return 1;
    }
    std::string diskFile = OutputPath("close.raw");
    std::mt19937 random(20);
    std::uniform_int_distribution<int> delay(0, 300);
    std::printf("close request to process end with the music playing, %d closes each\n", closes);
    std::printf("%-12s %9s %9s %9s %8s\n", "", "median", "p95", "worst", "failed");
    bool within = true;
    for (const SoundDriver& driver : SoundDrivers(server, diskFile)) {
        std::vector<double> times;
        int failed = 0;
        for (int close = 0; close < closes; ++close) {
            double ms = TimedClose(x, program, driver, diskFile, delay(random));
            if (ms < 0)
                ++failed;
            else
                times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        auto at = [&](double share) {
            return times.empty() ? -1.0 : times[static_cast<size_t>(share * (times.size() - 1) + 0.5)];
        };
        std::printf("%-12s %7.1fms %7.1fms %7.1fms %8d\n", driver.name.c_str(), at(0.5), at(0.95), at(1.0), failed);
        within = within && failed == 0 && at(0.95) <= 50;
    }
    std::filesystem::remove(diskFile);
    return within ? 0 : 1;
}
