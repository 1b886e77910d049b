// Timers: SetTimer, KillTimer, and the WM_TIMER messages the queue makes from them.
//
// As on the platform, a timer is a schedule, not a stream of messages: WM_TIMER is made only when the
// queue has nothing else, at most one per timer however late the thread is, and the next one falls a
// period after the due time it served (or a period after now, when the thread fell a whole period behind),
// so ticks are merged and never come in a burst. Periods run on the host clock.
#include "user_internal.h"

#include <vector>

namespace {

// The platform's bounds for a period.
constexpr UINT kMinimumPeriod = 0x0000000A;
constexpr UINT kMaximumPeriod = 0x7FFFFFFF;
// Identifiers chosen for timers without a window.
constexpr UINT_PTR kFirstThreadTimer = 0x7FF0;

struct Timer {
    HWND hWnd;
    UINT_PTR id;
    UINT period;
    uint64_t due;
    TIMERPROC proc;
    unsigned serial;
};

std::vector<Timer> g_timers;
unsigned g_nextSerial = 1;
UINT_PTR g_nextThreadTimer = kFirstThreadTimer;

Timer* Find(HWND hWnd, UINT_PTR id)
{
    for (Timer& timer : g_timers)
        if (timer.hWnd == hWnd && timer.id == id)
            return &timer;
    return nullptr;
}

bool Passes(const Timer& timer, HWND filter)
{
    return filter == nullptr || timer.hWnd == filter;
}

}  // namespace

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    if (hWnd != nullptr && UserWindow(hWnd) == nullptr)
        return 0;
    UserRequireHost();
    if (hWnd == nullptr) {
        // A thread timer gets a fresh identifier unless it names one of the thread's timers.
        if (nIDEvent == 0 || Find(nullptr, nIDEvent) == nullptr) {
            do
                nIDEvent = g_nextThreadTimer++;
            while (Find(nullptr, nIDEvent) != nullptr);
        }
    }
    UINT period = uElapse < kMinimumPeriod ? kMinimumPeriod : uElapse > kMaximumPeriod ? kMaximumPeriod : uElapse;
    uint64_t due = host::Now() + period;
    if (Timer* timer = Find(hWnd, nIDEvent)) {
        timer->period = period;
        timer->due = due;
        timer->proc = lpTimerFunc;
    } else {
        g_timers.push_back(Timer{hWnd, nIDEvent, period, due, lpTimerFunc, g_nextSerial++});
    }
    return hWnd == nullptr ? nIDEvent : (nIDEvent != 0 ? nIDEvent : 1);
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    for (auto it = g_timers.begin(); it != g_timers.end(); ++it) {
        if (it->hWnd == hWnd && it->id == uIDEvent) {
            g_timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void UserKillWindowTimers(HWND hWnd)
{
    std::erase_if(g_timers, [hWnd](const Timer& timer) { return timer.hWnd == hWnd; });
}

bool UserDueTimer(HWND filter, bool remove, MSG& msg)
{
    uint64_t now = host::Now();
    Timer* due = nullptr;
    for (Timer& timer : g_timers) {
        if (timer.due > now || !Passes(timer, filter))
            continue;
        if (!due || timer.due < due->due || (timer.due == due->due && timer.serial < due->serial))
            due = &timer;
    }
    if (due == nullptr)
        return false;
    msg = MSG{};
    msg.hwnd = due->hWnd;
    msg.message = WM_TIMER;
    msg.wParam = due->id;
    msg.lParam = reinterpret_cast<LPARAM>(due->proc);
    msg.time = static_cast<DWORD>(now);
    if (remove) {
        due->due += due->period;
        if (due->due <= now)
            due->due = now + due->period;
    }
    return true;
}

uint64_t UserNextTimerDeadline(HWND filter)
{
    uint64_t deadline = host::kNoDeadline;
    for (const Timer& timer : g_timers)
        if (Passes(timer, filter) && timer.due < deadline)
            deadline = timer.due;
    return deadline;
}

bool UserTimerProc(HWND hWnd, UINT_PTR id, LPARAM lParam, TIMERPROC& proc)
{
    const Timer* timer = Find(hWnd, id);
    if (timer == nullptr || timer->proc == nullptr || reinterpret_cast<LPARAM>(timer->proc) != lParam)
        return false;
    proc = timer->proc;
    return true;
}
