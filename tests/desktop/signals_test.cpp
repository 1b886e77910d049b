// What ends the shipped program from outside: SIGTERM, SIGINT and SIGHUP end it whatever the environment
// tells SDL about signals, and no signal, even in the middle of a resize storm, leaves its frame's shared
// memory behind.
#include "program.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef ZORVA_PROGRAM
#error "ZORVA_PROGRAM names the shipped program"
#endif

namespace {

using namespace desktop;

struct Ending {
    int signal;
    const char* sdlSetting;  // SDL_NO_SIGNAL_HANDLERS as the environment has it; null: unset
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << strsignal(ending.signal) << " with SDL_NO_SIGNAL_HANDLERS=" << (ending.sdlSetting ? ending.sdlSetting : "");
}

class SignalTest : public ::testing::TestWithParam<Ending> {};

TEST_P(SignalTest, EndsTheProgram)
{
    const Ending ending = GetParam();
    std::vector<std::string> environment{"SDL_AUDIODRIVER=none"};
    environment.push_back(ending.sdlSetting ? std::string("SDL_NO_SIGNAL_HANDLERS=") + ending.sdlSetting
                                            : std::string("SDL_NO_SIGNAL_HANDLERS"));
    ProgramRun run;
    Start(run, ZORVA_PROGRAM, environment);
    run.window = run.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run.window, 0u) << "no window; stderr: " << run.program->Stderr();
    kill(run.program->Pid(), ending.signal);
    int code = 0;
    ASSERT_TRUE(run.program->WaitExit(3000, code)) << "still running 3 s after " << strsignal(ending.signal);
    EXPECT_TRUE(run.x->WaitGone(run.window, 1000));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(Ending{SIGTERM, nullptr}, Ending{SIGTERM, "0"}, Ending{SIGTERM, "1"},
                                           Ending{SIGINT, nullptr}, Ending{SIGINT, "0"}, Ending{SIGHUP, nullptr},
                                           Ending{SIGHUP, "0"}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             std::string name = sigabbrev_np(info.param.signal);
                             return name + (info.param.sdlSetting ? std::string("Sdl") + info.param.sdlSetting : "");
                         });

// The System V segments `pid` made that are still there, with their modes.
std::vector<int> SegmentsOf(pid_t pid)
{
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line);  // the heading
    std::vector<int> modes;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key, id, size;
        int cpid;
        std::string perms;
        if (fields >> key >> id >> perms >> size >> cpid && cpid == pid)
            modes.push_back(std::stoi(perms, nullptr, 8));
    }
    return modes;
}

// A frame is remade at every new size: SIGTERM at any moment of a resize storm must leave no segment behind
// once the server has let go of the process's.
TEST(SharedMemory, NoSignalInAResizeStormLeavesASegmentBehind)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ProgramRun run;
        Start(run, ZORVA_PROGRAM);
        run.window = run.x->FindWindow(kProgramTitle, 5000);
        ASSERT_NE(run.window, 0u) << "no window; stderr: " << run.program->Stderr();
        const pid_t pid = run.program->Pid();
        std::atomic<bool> stop{false};
        std::thread storm([&] {
            ::Display* x = XOpenDisplay(run.x->Name().c_str());
            for (int i = 0; !stop && x != nullptr; ++i) {
                XResizeWindow(x, run.window, 200 + (i * 37) % 900, 150 + (i * 53) % 700);
                XSync(x, False);
                SleepMs(1);
            }
            if (x != nullptr)
                XCloseDisplay(x);
        });
        SleepMs(20 + round * 23);  // a moment of its own in each round
        kill(pid, SIGTERM);
        int code = 0;
        bool ended = run.program->WaitExit(3000, code);
        stop = true;
        storm.join();
        ASSERT_TRUE(ended) << "still running after SIGTERM";
        // The server lets go of what it attached once the connection is gone.
        long until = NowMs() + 2000;
        while (!SegmentsOf(pid).empty() && NowMs() < until)
            SleepMs(10);
        EXPECT_TRUE(SegmentsOf(pid).empty()) << SegmentsOf(pid).size() << " segments outlived the program";
    }
}

}  // namespace
