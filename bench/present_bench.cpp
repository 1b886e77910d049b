// Presentation in a real X display: one frame's upload through the SDL host (X shared memory, as the host
// sets SDL up), through SDL's GL-texture framebuffer that the host turns off (software GL here), and a
// memcpy of the same frame for scale. Needs DISPLAY; bench/desktop_run.sh starts an Xvfb for it.
#include "host/host.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->Args({692, 689})->Args({1280, 1024})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

void FillFrame(uint32_t* pixels, int width, int height, int pitch)
{
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<uint32_t>(x * 0x010203 + y * 0x030201) & 0xFFFFFF;
    }
}

void SetFrameBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * state.range(1) * 4);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    size_t bytes = static_cast<size_t>(state.range(0)) * state.range(1) * 4;
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state);
}

// Each run starts SDL afresh: SDL picks the framebuffer path once per start, from the hint.
void BM_HostPresent(benchmark::State& state)
{
    std::string reason;
    if (!host::Open(reason)) {
        state.SkipWithError(reason.c_str());
        return;
    }
    int width = static_cast<int>(state.range(0));
    int height = static_cast<int>(state.range(1));
    host::WindowDesc desc{"present", 0, 0, width, height, host::Placement::Normal, true, nullptr, 0, 0};
    host::WindowId window = host::CreateWindow(desc, reason);
    host::Surface surface = host::WindowSurface(window);
    if (surface.pixels == nullptr || surface.width != width || surface.height != height) {
        state.SkipWithError("no window surface of the frame's size");
    } else {
        FillFrame(surface.pixels, width, height, surface.pitch);
        for (auto _ : state)
            host::Present(window, host::Rect{0, 0, width, height});
        SetFrameBytes(state);
    }
    host::DestroyWindow(window);
    SDL_Quit();
}

void BM_SdlTexturePresent(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    int width = static_cast<int>(state.range(0));
    int height = static_cast<int>(state.range(1));
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, width, height, SDL_WINDOW_SHOWN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr || SDL_GetRenderer(window) == nullptr) {
        state.SkipWithError("SDL gave no texture framebuffer here");
    } else {
        FillFrame(static_cast<uint32_t*>(surface->pixels), width, height, surface->pitch);
        for (auto _ : state)
            SDL_UpdateWindowSurface(window);
        SetFrameBytes(state);
    }
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
}

// The upload's work is shared with the X server's process, so wall time is the measure.
BENCHMARK(BM_MemcpyFrame)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_HostPresent)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_SdlTexturePresent)->Apply(Sizes)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
