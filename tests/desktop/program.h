// The shipped program in a private Xvfb, as the desktop tests run it: started with a chosen environment,
// its main window found by its title, its frames captured and matched against the oracle's.
#pragma once

#include "support/frames.h"
#include "x_session.h"

#include <memory>
#include <string>
#include <vector>

namespace desktop {

constexpr const char* kProgramTitle = " ZORVA - IVRAL -  2  - SOFT BY TASQUIL MORVENT";

// The shipped program's pictures, read once.
const Pictures& Shipped();

struct ProgramRun {
    std::unique_ptr<Xvfb> x;
    std::unique_ptr<Process> program;
    ::Window window = 0;
};

// Starts Xvfb and `path` in it with `environment` added (the display's own DISPLAY always). A run with no
// environment given has no sound device.
void Start(ProgramRun& run, const std::string& path, std::vector<std::string> environment = {"SDL_AUDIODRIVER=none"},
           int screenWidth = 1280, int screenHeight = 1024);

// Captures until the window shows one of the scroll cycle's frames at its current size; false (and the
// capture and the nearest frame saved as `name`) when none came within `timeoutMs`.
::testing::AssertionResult ShowsAFrame(const ProgramRun& run, const Pictures& pictures, int timeoutMs, int& srcY,
                                       Image& capture, const std::string& name);

// The program's timer, one tick (one row of scroll) every this many milliseconds.
constexpr int kTickMs = 100;

// Finds a frame, waits `gapMs`, finds another, and bounds the ticks between them from both sides: no more
// than one a kTickMs from the first search's start to the second's end (the frames were on screen somewhere
// inside their searches), no fewer than three quarters of those due from the first frame found to the
// second search's start (a busy machine may make ticks late, never early). The wall clock is the judge.
::testing::AssertionResult TicksAtTheTimersRate(const ProgramRun& run, const Pictures& pictures, int gapMs);

// A part of a capture, in its pixels.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The scroll offset whose frame `capture` shows within `tolerance` per channel everywhere but in `ignored`,
// or -1.
int MatchingSrcY(const Pictures& pictures, const Image& capture, int tolerance, const Area& ignored = {});

// Asks the window to close as a window manager does; success when the program then ends with code 0
// within `timeoutMs`. The default leaves room for a sanitized build's leak check at exit, which takes
// seconds on a busy machine; a program that does not close at all still fails.
::testing::AssertionResult ClosesWithCodeZero(ProgramRun& run, int timeoutMs = 5000);

// The process's resident memory now, in kilobytes.
long ResidentKb(const Process& process);

}  // namespace desktop
