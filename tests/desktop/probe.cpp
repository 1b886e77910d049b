// The whole program measured from outside, for bench/desktop_run.sh: in a private Xvfb, under
// /usr/bin/time -v, with SDL's disk audio driver writing to /dev/null at the device's own pace.
//
//   desktop_probe <seconds> <client width>x<client height> <program> [arguments]
//
// Prints the time from start to the window's first picture on screen (shown and painted) and to its first
// composed frame (the first 100 ms tick); then resizes the window to the client size asked for and, from
// a second later, the CPU used as a share of one core over `seconds`, by the program's processes (all that
// carry the probe's mark in their environment, so a Windows program's Wine server counts too) and by the X
// server; and the peak resident memory of the program's first process.
#include "program.h"

#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace desktop;

// One row of the window through the server, cheap enough to poll every millisecond.
bool Row(const Xvfb& x, ::Window window, int y, int width, std::vector<unsigned long>& row)
{
    XImage* image = XGetImage(x.X(), window, 0, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    row.resize(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        row[i] = XGetPixel(image, i, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

// Nanoseconds on a CPU so far, all the process's threads (its audio thread too); 0 once it is gone.
long long CpuNs(pid_t pid)
{
    std::error_code error;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    long long total = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long onCpu = 0;
        if (schedstat >> onCpu)
            total += onCpu;
    }
    return total;
}

// Every process whose environment carries `marker`: the program and all it started (under Wine, its
// server and helpers too, which are no children of the program).
std::vector<pid_t> Marked(const std::string& marker)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        pid_t pid = std::atoi(entry.path().filename().c_str());
        if (pid <= 0)
            continue;
        std::ifstream environ(entry.path() / "environ");
        std::string variable;
        while (std::getline(environ, variable, '\0'))
            if (variable == marker) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

double TimeField(const std::string& report, const std::string& label)
{
    size_t at = report.find(label);
    if (at == std::string::npos)
        return -1;
    at = report.find(": ", at + label.size());
    std::string value = report.substr(at + 2, report.find('\n', at) - at - 2);
    double total = 0;
    std::istringstream parts(value);  // [h:]m:ss.ss or a plain number
    std::string part;
    while (std::getline(parts, part, ':'))
        total = total * 60 + std::stod(part);
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <seconds> <client width>x<client height> <program> [arguments]\n", argv[0]);
        return 2;
    }
    double seconds = std::atof(argv[1]);
    int clientWidth = 0, clientHeight = 0;
    if (std::sscanf(argv[2], "%dx%d", &clientWidth, &clientHeight) != 2) {
        std::fprintf(stderr, "not a size: %s\n", argv[2]);
        return 2;
    }
    Xvfb x(4000, 2400);
    if (!x.Ok()) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", x.Error().c_str());
        return 1;
    }
    std::string timeReport = OutputPath("time.txt");
    std::string marker = "ZORVA_PROBE_RUN=" + std::to_string(getpid()) + "-" + std::to_string(NowMs());
    std::vector<std::string> command{"/usr/bin/time", "-v", "-o", timeReport};
    command.insert(command.end(), argv + 3, argv + argc);
    long start = NowMs();
    Process program(
        command,
        {"DISPLAY=" + x.Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null", marker},
        "program");

    ::Window window = 0;
    long shown = -1, painted = -1, composed = -1;
    std::vector<unsigned long> row;
    int width = 0, height = 0;
    while (composed < 0 && NowMs() - start < 20000) {
        if (window == 0) {
            window = x.FindWindow(kProgramTitle, 0);
            if (window != 0) {
                shown = NowMs() - start;
                int left, top;
                x.Geometry(window, left, top, width, height);
            }
        } else if (Row(x, window, height / 2, width, row)) {
            bool uniform = std::all_of(row.begin(), row.end(), [&](unsigned long p) { return p == row[0]; });
            if (uniform && row[0] == 0xFFFFFF && painted < 0)
                painted = NowMs() - start;
            if (!uniform)
                composed = NowMs() - start;
        }
        SleepMs(1);
    }
    if (composed < 0) {
        std::fprintf(stderr, "no composed frame within 20 s; stderr: %s\n", program.Stderr().c_str());
        return 1;
    }

    // The window's own size at start is the initial client area plus whatever frame the program draws
    // itself (none natively, Wine's without a window manager).
    constexpr int kInitialWidth = 692, kInitialHeight = 689;
    const int frameWidth = width - kInitialWidth, frameHeight = height - kInitialHeight;
    if (clientWidth != kInitialWidth || clientHeight != kInitialHeight) {
        x.Resize(window, clientWidth + frameWidth, clientHeight + frameHeight);
        SleepMs(500);
        int left, top;
        x.Geometry(window, left, top, width, height);
        if (width != clientWidth + frameWidth || height != clientHeight + frameHeight)
            std::fprintf(stderr, "the window took %dx%d, not %dx%d\n", width, height, clientWidth + frameWidth,
                         clientHeight + frameHeight);
    }

    long steadyFrom = std::max(NowMs(), start + 1000) + 1000;
    while (NowMs() < steadyFrom)
        SleepMs(5);
    std::vector<pid_t> processes = Marked(marker);
    auto programCpu = [&] {
        long long total = 0;
        for (pid_t pid : processes)
            total += CpuNs(pid);
        return total;
    };
    long long programAtStart = programCpu(), serverAtStart = CpuNs(x.Pid());
    long end = steadyFrom + static_cast<long>(seconds * 1000);
    while (NowMs() < end)
        SleepMs(5);
    long long programUsed = programCpu() - programAtStart, serverUsed = CpuNs(x.Pid()) - serverAtStart;
    long steadyMs = NowMs() - steadyFrom;
    x.RequestClose(window);
    int code = -1;
    if (!program.WaitExit(5000, code)) {
        std::fprintf(stderr, "still running five seconds after the close request\n");
        return 1;
    }

    std::ifstream in(timeReport);
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double peakKb = TimeField(report, "Maximum resident set size (kbytes)");
    auto share = [&](long long ns) { return 100.0 * ns / 1e6 / steadyMs; };
    std::printf("first picture on screen (shown, painted white): %4ld ms (window mapped at %ld ms)\n",
                painted >= 0 ? painted : composed, shown);
    std::printf("first composed frame (the first 100 ms tick):  %4ld ms\n", composed);
    std::printf("steady CPU at %dx%d over %.1f s, %% of one core: program %.2f (%zu processes), X server %.2f, "
                "together %.2f\n",
                clientWidth, clientHeight, steadyMs / 1000.0, share(programUsed), processes.size(), share(serverUsed),
                share(programUsed + serverUsed));
    std::printf("peak resident memory:                         %5.1f MB\n", peakKb / 1024.0);
    std::printf("exit code after the close request:            %d\n", code);
    return code == 0 ? 0 : 1;
}
