// Running the shipped program for the desktop tests.
#include "program.h"

#include <fstream>
#include <sstream>

namespace desktop {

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
    do {
        capture = run.x->Capture(run.window);
        srcY = capture.Empty() ? -1 : FindSrcY(pictures, capture);
        if (srcY >= 0)
            return ::testing::AssertionSuccess();
        SleepMs(40);
    } while (NowMs() < until);
    if (capture.Empty())
        return ::testing::AssertionFailure() << name << ": the window could not be captured";
    int nearest = NearestSrcY(pictures, capture);
    return SameImage(ComposeFrame(pictures, nearest, capture.width, capture.height), capture, 0, name)
           << " (no frame of the cycle matches; the nearest is srcY " << nearest << ")";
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
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace desktop
