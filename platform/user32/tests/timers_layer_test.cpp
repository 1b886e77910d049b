// Timers on the headless host's clock, tick by tick: their schedule, late ticks, replacing and the minimum
// period. timers_conformance_test.cpp has the cases that run on the platform too.
#include "host_window.h"

namespace {

class Timers : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        TestHandler() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message == WM_DESTROY)
                PostQuitMessage(0);
            return false;
        };
    }

    // Lets the clock reach `time` without taking any tick.
    static void WaitUntil(uint64_t time)
    {
        headless::At(time, [] { PostThreadMessage(); });
        MSG msg;
        ASSERT_EQ(GetMessageA(&msg, nullptr, WM_APP, WM_APP), TRUE);
        ASSERT_EQ(msg.time, time);
    }

    static void PostThreadMessage() { PostMessageA(nullptr, WM_APP, 0, 0); }

    static constexpr UINT WM_APP = WM_USER + 0x100;
};

std::vector<DWORD> TickTimes(UINT_PTR id)
{
    std::vector<DWORD> times;
    for (const Logged& entry : Log())
        if (entry.message == WM_TIMER && entry.wParam == id)
            times.push_back(entry.time);
    return times;
}

TEST_F(Timers, TicksComeEveryPeriodOnTheHostClock)
{
    HWND hWnd = Create();
    EXPECT_NE(SetTimer(hWnd, 1, 100, nullptr), 0u);
    EXPECT_NE(SetTimer(hWnd, 2, 250, nullptr), 0u);
    headless::CloseAt(1050);
    RunLoop();
    EXPECT_EQ(TickTimes(1), (std::vector<DWORD>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    EXPECT_EQ(TickTimes(2), (std::vector<DWORD>{250, 500, 750, 1000}));
    for (const Logged& entry : Only(Log(), {WM_TIMER})) {
        EXPECT_EQ(entry.hWnd, hWnd);
        EXPECT_EQ(entry.lParam, 0);
    }
}

// The next tick falls a whole period after a late one, not at the missed time.
TEST_F(Timers, AfterALateTickTheNextComesAWholePeriodLater)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 100, nullptr);
    WaitUntil(350);  // three periods behind
    Drain();
    Log().clear();
    headless::CloseAt(560);
    RunLoop();
    EXPECT_EQ(TickTimes(1), (std::vector<DWORD>{450, 550}));
}

TEST_F(Timers, TicksThatComeOnTimeKeepTheirSchedule)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 100, nullptr);
    headless::At(130, [hWnd] { PostMessageA(hWnd, WM_USER, 0, 0); });
    headless::CloseAt(420);
    RunLoop();
    EXPECT_EQ(TickTimes(1), (std::vector<DWORD>{100, 200, 300, 400}));
}

// A tick handled late, but within its period, still leaves the next one on the schedule; rescheduling from
// the time it was handled would stretch every late period.
TEST_F(Timers, ATickHandledLateKeepsTheNextOnSchedule)
{
    for (uint64_t late : {1u, 30u, 99u}) {
        SCOPED_TRACE(late);
        headless::Reset();
        Log().clear();
        HWND hWnd = Create();
        SetTimer(hWnd, 1, 100, nullptr);
        WaitUntil(100 + late);
        headless::CloseAt(420);
        RunLoop();
        EXPECT_EQ(TickTimes(1), (std::vector<DWORD>{static_cast<DWORD>(100 + late), 200, 300, 400}));
    }
}

TEST_F(Timers, SettingAgainRestartsTheScheduleAndKillingStopsIt)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 100, nullptr);
    SetTimer(hWnd, 2, 100, nullptr);
    headless::At(150, [hWnd] {
        SetTimer(hWnd, 1, 300, nullptr);
        EXPECT_TRUE(KillTimer(hWnd, 2));
        EXPECT_FALSE(KillTimer(hWnd, 2));
    });
    headless::CloseAt(800);
    RunLoop();
    EXPECT_EQ(TickTimes(1), (std::vector<DWORD>{100, 450, 750}));
    EXPECT_EQ(TickTimes(2), (std::vector<DWORD>{100}));
}

TEST_F(Timers, APeriodBelowThePlatformsMinimumIsRaisedToIt)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 0, nullptr);
    MSG msg;
    for (DWORD due : {10u, 20u}) {
        ASSERT_EQ(GetMessageA(&msg, nullptr, WM_TIMER, WM_TIMER), TRUE);
        EXPECT_EQ(msg.time, due);
    }
}

}  // namespace
