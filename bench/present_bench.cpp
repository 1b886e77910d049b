// Presentation in a real X display, all cases in one SDL session (SDL started again in one process fails
// now and then): a frame's upload through the SDL host (its own private shared memory on X11), through
// SDL's own window surface (shared memory any account may attach, what the host used before), and the
// part a tick draws at each size (700 columns, at most 1432 rows), each beside a memcpy of the same bytes.
// Needs DISPLAY; bench/desktop_run.sh starts an Xvfb for it.
#include "host/host.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kTickWidth = 700, kTickHeight = 1432;  // what a frame draws on the window

bool Session(benchmark::State& state)
{
    static std::string reason;
    static bool open = host::Open(reason);
    if (!open)
        state.SkipWithError(reason.c_str());
    return open;
}

void FillFrame(uint32_t* pixels, int width, int height, int pitch)
{
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<uint32_t>(x * 0x010203 + y * 0x030201) & 0xFFFFFF;
    }
}

// Lets the window manager (if any) and the server map the window before the clock starts.
void Settle()
{
    host::Event event;
    uint64_t until = host::Now() + 200;
    while (host::WaitEvent(until, event)) {
    }
}

host::Rect Drawn(const benchmark::State& state, bool tick)
{
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    return tick ? host::Rect{0, 0, std::min(width, kTickWidth), std::min(height, kTickHeight)}
                : host::Rect{0, 0, width, height};
}

void SetBytes(benchmark::State& state, const host::Rect& drawn)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * drawn.width * drawn.height * 4);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    host::Rect drawn = Drawn(state, state.range(2));
    size_t bytes = static_cast<size_t>(drawn.width) * drawn.height * 4;
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, drawn);
}

void BM_HostPresent(benchmark::State& state)
{
    if (!Session(state))
        return;
    host::Rect drawn = Drawn(state, state.range(2));
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    host::WindowDesc desc{"present", 0, 0, width, height, host::Placement::Normal, true, nullptr, 0, 0};
    std::string reason;
    host::WindowId window = host::CreateWindow(desc, reason);
    Settle();
    host::Surface surface = host::WindowSurface(window);
    if (surface.pixels == nullptr || surface.width != width || surface.height != height) {
        state.SkipWithError("no window surface of the frame's size");
    } else {
        FillFrame(surface.pixels, width, height, surface.pitch);
        host::Present(window, host::Rect{0, 0, width, height});
        for (auto _ : state)
            host::Present(window, drawn);
        SetBytes(state, drawn);
    }
    host::DestroyWindow(window);
}

void BM_SdlSurfacePresent(benchmark::State& state)
{
    if (!Session(state))
        return;
    host::Rect drawn = Drawn(state, state.range(2));
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, width, height, SDL_WINDOW_SHOWN);
    Settle();
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr || surface->w != width || surface->h != height) {
        state.SkipWithError("no window surface of the frame's size");
    } else {
        FillFrame(static_cast<uint32_t*>(surface->pixels), width, height, surface->pitch);
        SDL_Rect rect{drawn.x, drawn.y, drawn.width, drawn.height};
        for (auto _ : state)
            SDL_UpdateWindowSurfaceRects(window, &rect, 1);
        SetBytes(state, drawn);
    }
    if (window)
        SDL_DestroyWindow(window);
}

// Range 2: 0 the whole frame, 1 the part a tick draws.
void Cases(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMicrosecond)->UseRealTime();  // the upload's work is shared with the X server
    bench->ArgNames({"w", "h", "tick"});
    for (int tick : {0, 1})
        for (auto size : {std::pair{692, 689}, {1280, 1024}, {1920, 1080}, {3840, 2160}})
            bench->Args({size.first, size.second, tick});
}

BENCHMARK(BM_MemcpyFrame)->Apply(Cases);
BENCHMARK(BM_HostPresent)->Apply(Cases);
BENCHMARK(BM_SdlSurfacePresent)->Apply(Cases);

}  // namespace

BENCHMARK_MAIN();
