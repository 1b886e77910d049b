// The whole program on the headless host for a fixed number of ticks, then closed the way a user closes it:
// for tools that watch a process from outside (valgrind). Usage: zorva_headless [ticks]
// Exits with the program's code, or 2 when the run did not tick as often as it should have.
#include <windows.h>

#include "compose/frame_sequencer.h"
#include "host/headless/headless.h"
#include "kernel32/module_resources.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    unsigned long long ticks = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000;
    headless::SetTimeLimit(ticks * 100 + 1000);
    headless::CloseAt(ticks * 100 + 50);
    char commandLine[] = "";
    int exitCode = WinMain(ModuleInstance(), nullptr, commandLine, SW_SHOWDEFAULT);

    // A run that ended early or skipped ticks must not pass for a clean one.
    int expected = ticks == 0 ? 0 : static_cast<int>((ticks - 1) % 717) + 1;
    if (frameCount != expected) {
        std::fprintf(stderr, "zorva_headless: frameCount %d after %llu ticks, not %d\n", frameCount, ticks, expected);
        return 2;
    }
    return exitCode;
}
