// Running the shipped program for the desktop tests.
#include "program.h"

#include <fstream>
#include <sstream>

namespace desktop {

// The function-local static is filled on the first call, and later calls return a reference to
// that same object.
const Pictures& Shipped()
{
    static const Pictures pictures = ShippedPictures();
    return pictures;
}

// ASSERT_TRUE only returns from this function, so when Xvfb fails run.program stays null; a caller
// has to check it before going on, as the test fixture's Launch does.
void Start(ProgramRun& run, const std::string& path, std::vector<std::string> environment, int screenWidth,
           int screenHeight)
{
    run.x = std::make_unique<Xvfb>(screenWidth, screenHeight);
    ASSERT_TRUE(run.x->Ok()) << "Xvfb did not start: " << run.x->Error();
    environment.push_back("DISPLAY=" + run.x->Name());
    environment.push_back("WAYLAND_DISPLAY");
    run.program = std::make_unique<Process>(std::vector<std::string>{path}, environment, "program");
}

::testing::AssertionResult ShowsAFrame(const ProgramRun& run, const Pictures& pictures, int timeoutMs, int& srcY,
                                       Image& capture, const std::string& name)
{
    long until = NowMs() + timeoutMs;
    // The body runs before the clock is checked, so at least one capture is tried even with a
    // timeout of 0. An empty capture counts as no match and is tried again.
    do {
        capture = run.x->Capture(run.window);
        srcY = capture.Empty() ? -1 : FindSrcY(pictures, capture);
        if (srcY >= 0)
            return ::testing::AssertionSuccess();
        SleepMs(40);
    } while (NowMs() < until);
    if (capture.Empty())
        return ::testing::AssertionFailure() << name << ": the window could not be captured";
    // Only the last capture is compared here. The nearest frame is composed at the capture's own
    // size, so that the two can be set against each other pixel by pixel.
    int nearest = NearestSrcY(pictures, capture);
    return SameImage(ComposeFrame(pictures, nearest, capture.width, capture.height), capture, 0, name)
           << " (no frame of the cycle matches; the nearest is srcY " << nearest << ")";
}

::testing::AssertionResult TicksAtTheTimersRate(const ProgramRun& run, const Pictures& pictures, int gapMs)
{
    int first = -1, second = -1;
    Image capture;
    long firstSearch = NowMs();
    ::testing::AssertionResult found = ShowsAFrame(run, pictures, 3000, first, capture, "first");
    if (!found)
        return found;
    long firstFound = NowMs();
    SleepMs(gapMs);
    long secondSearch = NowMs();
    found = ShowsAFrame(run, pictures, 3000, second, capture, "second");
    if (!found)
        return found;
    long secondFound = NowMs();
    // The background's view climbs one row a tick, so srcY falls, wrapping from 0 to 716.
    int moved = (first - second + 717) % 717;
    // Example with a gap of 2000 ms and searches of 40 ms each: 2080 / 100 + 1 allows 21 ticks at
    // most, the extra one because an interval can begin just before a tick. The lower bound is
    // 2000 / 100 * 3 / 4 - 1 = 14. Going from srcY 5 to 702 is (5 - 702 + 717) % 717 = 20 ticks,
    // which passes.
    long most = (secondFound - firstSearch) / kTickMs + 1;
    long fewest = (secondSearch - firstFound) / kTickMs * 3 / 4 - 1;
    if (moved > most || moved < fewest) {
        return ::testing::AssertionFailure()
               << moved << " ticks (srcY " << first << " then " << second << ") where " << fewest << " to " << most
               << " were due: " << secondSearch - firstFound << " ms between the frames, " << secondFound - firstSearch
               << " ms from the first search to the last";
    }
    return ::testing::AssertionSuccess() << moved << " ticks in " << secondFound - firstSearch << " ms";
}

int MatchingSrcY(const Pictures& pictures, const Image& capture, int tolerance, const Area& ignored)
{
    // Compares the three low bytes one at a time and ignores the top byte. The bound is inclusive:
    // with tolerance 2, 0x10 matches 0x12 but not 0x13.
    auto near = [tolerance](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8) {
            int difference = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
            if (difference > tolerance || difference < -tolerance)
                return false;
        }
        return true;
    };
    for (int srcY = 716; srcY >= 0; --srcY) {
        bool same = true;
        // The first pixel that differs clears `same`, which ends both loops, so a wrong offset is
        // usually dropped early. The default `ignored` has zero width and holds no pixel.
        for (int y = 0; y < capture.height && same; ++y) {
            for (int x = 0; x < capture.width && same; ++x)
                same = ignored.Holds(x, y) || near(capture.At(x, y), FramePixel(pictures, srcY, x, y));
        }
        if (same)
            return srcY;
    }
    return -1;
}

::testing::AssertionResult ClosesWithCodeZero(ProgramRun& run, int timeoutMs)
{
    run.x->RequestClose(run.window);
    int code = 0;
    if (!run.program->WaitExit(timeoutMs, code))
        return ::testing::AssertionFailure() << "still running " << timeoutMs << " ms after the close request";
    if (code != 0)
        return ::testing::AssertionFailure() << "exit code " << code << "; stderr: " << run.program->Stderr();
    return ::testing::AssertionSuccess();
}

long ResidentKb(const Process& process)
{
    std::ifstream status("/proc/" + std::to_string(process.Pid()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // A line such as "VmRSS:   5120 kB" gives 5120: substr drops the six characters of the
        // label, and stol skips the blanks and stops at the unit. Without such a line the result
        // is -1.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace desktop
