// Timers as the platform merges them: at most one tick pending per timer, made only when nothing else is
// queued, left due by a peek, taken away by killing, gone with the window; callbacks in place of the
// window procedure, and never for a forged tick. The same cases run on the
// platform.
#include "window_fixture.h"

namespace {

using TimerConformance = WindowTest;

TEST_F(TimerConformance, ALateThreadGetsOneTickPerTimerAfterWhatIsQueued)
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

TEST_F(TimerConformance, PeekingWithoutRemovingLeavesTheTickDue)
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

TEST_F(TimerConformance, KillingTakesAPendingTickAway)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 100, nullptr);
    conformance::Wait(250);
    EXPECT_TRUE(KillTimer(hWnd, 1));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TimerConformance, AWindowsTimersDieWithIt)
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

struct Called {
    HWND hWnd;
    UINT message;
    UINT_PTR id;
    DWORD time;
};
std::vector<Called> g_called;

void CALLBACK RecordTimer(HWND hWnd, UINT message, UINT_PTR id, DWORD time)
{
    g_called.push_back(Called{hWnd, message, id, time});
}

// Ticks of a timer with a callback go to the callback, never to the window procedure; a thread's own
// timer has no window.
TEST_F(TimerConformance, ACallbackRunsInsteadOfTheWindowProcedure)
{
    g_called.clear();
    HWND hWnd = Create();
    EXPECT_EQ(SetTimer(hWnd, 7, 100, RecordTimer), 7u);
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 150, RecordTimer);
    EXPECT_NE(threadTimer, 0u);
    TestHandler() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return false;
    };
    DWORD start = GetTickCount();
    conformance::CloseAfter(hWnd, 320);
    RunLoop();
    EXPECT_TRUE(Only(Log(), {WM_TIMER}).empty()) << "the window procedure saw a tick";
    int window = 0, thread = 0;
    DWORD last = start + 84;  // a period in, less the platform's 16 ms tick
    for (const Called& call : g_called) {
        EXPECT_EQ(call.message, static_cast<UINT>(WM_TIMER));
        EXPECT_GE(call.time, last) << "the time of each call is the tick's, in order";
        last = call.time;
        if (call.hWnd == hWnd) {
            EXPECT_EQ(call.id, 7u);
            ++window;
        } else {
            EXPECT_EQ(call.hWnd, nullptr);
            EXPECT_EQ(call.id, threadTimer);
            ++thread;
        }
    }
    EXPECT_GE(window, 3 - conformance::TickSlack());
    EXPECT_LE(window, 3);
    EXPECT_GE(thread, 2 - conformance::TickSlack());
    EXPECT_LE(thread, 2);
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
}

MSG ForgedTick(HWND hWnd, UINT_PTR id, LPARAM lParam)
{
    MSG forged{};
    forged.hwnd = hWnd;
    forged.message = WM_TIMER;
    forged.wParam = id;
    forged.lParam = lParam;
    return forged;
}

TEST_F(TimerConformance, AForgedTimerMessageCallsOnlyATimersOwnCallback)
{
    OUR_RULE("a dispatched tick calls only the callback its own timer was set with; Wine calls a callback the "
             "lParam of a WM_TIMER names, whichever timer it belongs to");
    g_called.clear();
    HWND hWnd = Create();
    SetTimer(hWnd, 7, 100, RecordTimer);
    MSG forged = ForgedTick(hWnd, 8, reinterpret_cast<LPARAM>(RecordTimer));  // not the callback's timer
    DispatchMessageA(&forged);
    if (conformance::OnOurLayer()) {
        EXPECT_TRUE(g_called.empty());
    } else {
        ASSERT_EQ(g_called.size(), 1u);
        EXPECT_EQ(g_called[0].id, 8u);
    }
    EXPECT_TRUE(Only(Log(), {WM_TIMER}).empty());
}

// An lParam that names no callback calls nothing, on both (Wine survives the call it makes).
TEST_F(TimerConformance, AForgedTimerMessageCallsNoArbitraryAddress)
{
    g_called.clear();
    HWND hWnd = Create();
    SetTimer(hWnd, 7, 100, RecordTimer);
    MSG forged = ForgedTick(hWnd, 7, 0x1234);
    DispatchMessageA(&forged);
    EXPECT_TRUE(g_called.empty());
    EXPECT_TRUE(Only(Log(), {WM_TIMER}).empty());
}

}  // namespace
