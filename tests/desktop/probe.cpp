// The whole program measured from outside, for bench/desktop_run.sh: in a private Xvfb, under
// /usr/bin/time -v, with SDL's disk audio driver writing to /dev/null at the device's own pace.
//
//   desktop_probe <program> [seconds]
//
// Prints the time from start to the window's first picture on screen (shown and painted) and to its first
// composed frame (the first 100 ms tick), the CPU the program used as a share of one core over the run and
// over its steady part (from 1 s on), and its peak resident memory.
#include "program.h"

#include <X11/Xutil.h>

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

// Nanoseconds on a CPU so far, all the process's threads (its audio thread too).
long long CpuNs(pid_t pid)
{
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    long long total = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long onCpu = 0;
        if (schedstat >> onCpu)
            total += onCpu;
    }
    return total;
}

pid_t ChildOf(pid_t parent)
{
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    children >> child;
    return child;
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
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [seconds]\n", argv[0]);
        return 2;
    }
    double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    Xvfb x;
    if (!x.Ok()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    std::string timeReport = OutputPath("time.txt");
    long start = NowMs();
    Process program({"/usr/bin/time", "-v", "-o", timeReport, argv[1]},
                    {"DISPLAY=" + x.Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"},
                    "program");

    ::Window window = 0;
    long shown = -1, painted = -1, composed = -1;
    std::vector<unsigned long> row;
    int width = 0, height = 0;
    while (composed < 0 && NowMs() - start < 5000) {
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
        std::fprintf(stderr, "no composed frame within 5 s; stderr: %s\n", program.Stderr().c_str());
        return 1;
    }

    pid_t zorva = ChildOf(program.Pid());
    long steadyFrom = start + 1000;
    while (NowMs() < steadyFrom)
        SleepMs(5);
    long long cpuAtOne = CpuNs(zorva);
    long end = start + static_cast<long>(seconds * 1000);
    while (NowMs() < end)
        SleepMs(5);
    long long cpuAtEnd = CpuNs(zorva);
    long steadyMs = NowMs() - steadyFrom;
    x.RequestClose(window);
    int code = -1;
    if (!program.WaitExit(2000, code)) {
        std::fprintf(stderr, "still running two seconds after the close request\n");
        return 1;
    }

    std::ifstream in(timeReport);
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double user = TimeField(report, "User time (seconds)");
    double system = TimeField(report, "System time (seconds)");
    double elapsed = TimeField(report, "Elapsed (wall clock) time");
    double peakKb = TimeField(report, "Maximum resident set size (kbytes)");
    std::printf("first picture on screen (shown, painted white): %4ld ms (window mapped at %ld ms)\n",
                painted >= 0 ? painted : composed, shown);
    std::printf("first composed frame (the first 100 ms tick):  %4ld ms\n", composed);
    std::printf("CPU over the whole run (%.1f s):              %5.2f %% of one core (user %.2f s, system %.2f s)\n",
                elapsed, 100.0 * (user + system) / elapsed, user, system);
    std::printf("CPU from 1 s to the close (steady ticking):    %5.2f %% of one core\n",
                100.0 * (cpuAtEnd - cpuAtOne) / 1e6 / steadyMs);
    std::printf("peak resident memory:                         %5.1f MB\n", peakKb / 1024.0);
    std::printf("exit code after the close request:            %d\n", code);
    return code == 0 ? 0 : 1;
}
