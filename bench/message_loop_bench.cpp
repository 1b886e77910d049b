// The window system's own cost per tick on the headless host: GetMessageA finding the due timer,
// DispatchMessageA, and the present before the next wait; with a window procedure that draws nothing, or
// one small fill so that every tick is presented.
#include <windows.h>

#include <benchmark/benchmark.h>

#include "host/headless/headless.h"

namespace {

bool g_draw = false;

LRESULT CALLBACK BenchProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && g_draw) {
        RECT corner{0, 0, 1, 1};
        FillRect(GetDC(hWnd), &corner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

void TimerTicks(benchmark::State& state)
{
    g_draw = state.range(0) != 0;
    headless::Reset();
    headless::SetTimeLimit(host::kNoDeadline - 1);  // a benchmark runs far past any scripted run
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BenchProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Bench";
    RegisterClassExA(&wc);
    HWND hWnd =
        CreateWindowExA(0, "Bench", "bench", WS_OVERLAPPEDWINDOW, 10, 10, 700, 716, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    SetTimer(hWnd, 1, 100, nullptr);
    MSG msg;
    for (auto _ : state) {
        GetMessageA(&msg, nullptr, 0, 0);
        DispatchMessageA(&msg);
    }
    state.counters["presents"] =
        benchmark::Counter(headless::PresentCount(headless::NewestWindow()), benchmark::Counter::kAvgIterations);
    DestroyWindow(hWnd);
    UnregisterClassA("Bench", nullptr);
}
BENCHMARK(TimerTicks)->Arg(0)->Arg(1)->ArgName("draw");

}  // namespace

BENCHMARK_MAIN();
