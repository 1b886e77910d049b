// Timers as the platform merges them: at most one tick pending per timer, made only when nothing else is
// queued, left due by a peek, taken away by killing, gone with the window. The same cases run on the
// platform (tests/windows).
#include "window_fixture.h"

namespace {

using TimerMerging = WindowTest;

TEST_F(TimerMerging, ALateThreadGetsOneTickPerTimerAfterWhatIsQueued)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 100, nullptr);
    SetTimer(hWnd, 2, 100, nullptr);
    conformance::Wait(350);  // both timers three periods behind
    Log().clear();
    PostMessageA(hWnd, WM_USER, 0, 0);
    PostMessageA(hWnd, WM_USER + 1, 0, 0);
    Drain();
    EXPECT_TRUE(MatchesSequence(Log(), {WM_USER, WM_USER + 1, With(WM_TIMER, 1, 0), With(WM_TIMER, 2, 0)}));
}

TEST_F(TimerMerging, PeekingWithoutRemovingLeavesTheTickDue)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 100, nullptr);
    conformance::Wait(150);
    MSG msg;
    for (int peek = 0; peek < 2; ++peek) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(msg.message, WM_TIMER);
    }
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TimerMerging, KillingTakesAPendingTickAway)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 100, nullptr);
    conformance::Wait(250);
    EXPECT_TRUE(KillTimer(hWnd, 1));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TimerMerging, AWindowsTimersDieWithIt)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 100, nullptr);
    DestroyWindow(hWnd);
    HWND other = Create();  // may take the freed slot; inherits nothing
    EXPECT_TRUE(IsWindow(other));
    conformance::Wait(350);
    Log().clear();
    Drain();
    EXPECT_TRUE(Only(Log(), {WM_TIMER}).empty());
    EXPECT_FALSE(KillTimer(hWnd, 1));
}

}  // namespace
