// One FrameTick at four client sizes, beside two floors measured in the same run over exactly the bytes the
// tick touches (the same buffers, rows and pitches):
//   per-pass: each of the tick's five passes as the plainest loop over its bytes: memcpy for the two copies,
//             a read of the mask bits with an AND pass over the back buffer, an OR pass, memset for the clear;
//   fused:    every input read once and every output written once.
// Counters: per_pass_ratio and fused_ratio (tick time over floor time; the goal is per_pass_ratio <= 1.2),
// and allocs_per_tick, counted by the global operator new below.
#include <windows.h>

#include <benchmark/benchmark.h>

#include "compose/draw_surface.h"
#include "compose/frame_sequencer.h"
#include "gdi32/gdi_internal.h"
#include "gdi32/raster.h"
#include "host/headless/headless.h"
#include "media/picture_set.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {
bool g_countAllocations = false;
long g_allocations = 0;
}  // namespace

void* operator new(size_t size)
{
    if (g_countAllocations)
        ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The pair is malloc and free underneath, whatever the compiler sees of the calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

typedef uint32_t Lanes __attribute__((vector_size(16)));

// Plain passes, written as tightly as the tick's own loops so that the floor is a fair one.
uint32_t ReadPass(const uint8_t* bytes, size_t count)
{
    Lanes sum = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        Lanes v;
        std::memcpy(&v, bytes + i, 16);
        sum += v;
    }
    for (; i < count; ++i)
        sum[0] += bytes[i];
    return sum[0] + sum[1] + sum[2] + sum[3];
}

void AndPass(uint32_t* d, size_t count, uint32_t k)
{
    const Lanes lanes = {k, k, k, k};
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Lanes v;
        std::memcpy(&v, d + i, 16);
        v &= lanes;
        std::memcpy(d + i, &v, 16);
    }
    for (; i < count; ++i)
        d[i] &= k;
}

void OrPass(uint32_t* d, const uint32_t* s, size_t count)
{
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Lanes a, b;
        std::memcpy(&a, d + i, 16);
        std::memcpy(&b, s + i, 16);
        a |= b;
        std::memcpy(d + i, &a, 16);
    }
    for (; i < count; ++i)
        d[i] |= s[i];
}

HWND TheWindow()
{
    static HWND hWnd = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "Frame Bench";
        RegisterClassExA(&wc);
        HWND created = CreateWindowExA(0, "Frame Bench", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 700, 716, nullptr, nullptr,
                                       nullptr, nullptr);
        ShowWindow(created, SW_SHOWNORMAL);

        pictures.hbmSprite = GdiCreateBitmap(PICTURE_WIDTH, SPRITE_HEIGHT, 32);
        pictures.hbmMask = GdiCreateBitmap(PICTURE_WIDTH, SPRITE_HEIGHT, 1);
        pictures.hbmBackground = GdiCreateBitmap(PICTURE_WIDTH, BACKGROUND_HEIGHT, 32);
        for (HBITMAP hbm : {pictures.hbmSprite, pictures.hbmMask, pictures.hbmBackground}) {
            GdiPixels bits{};
            GdiBitmapBits(hbm, bits);
            for (size_t i = 0; i < static_cast<size_t>(bits.pitch) * bits.height; ++i)
                bits.bits[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
        }
        InitSurface(&surface, created);
        return created;
    }();
    return hWnd;
}

uint8_t* BitsOf(HBITMAP hbm)
{
    GdiPixels bits{};
    GdiBitmapBits(hbm, bits);
    return bits.bits;
}

// The window with a client area of width x height (its outer size asked of the layer) and a back buffer
// to match.
void SizeTheWindow(int width, int height)
{
    HWND hWnd = TheWindow();
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    MoveWindow(hWnd, 0, 0, outer.right - outer.left, outer.bottom - outer.top, TRUE);
    ResizeSurface(&surface);
    // Painted as the program's window is after a size change: whitened whole by its class's brush.
    InvalidateRect(hWnd, nullptr, TRUE);
    UpdateWindow(hWnd);
}

void BM_FrameTick(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    SizeTheWindow(width, height);
    host::Surface window = headless::Pixels(headless::NewestWindow());
    if (window.width != width || window.height != height) {
        state.SkipWithError("the window did not take the size");
        return;
    }

    const uint8_t* background = BitsOf(pictures.hbmBackground);
    const uint8_t* mask = BitsOf(pictures.hbmMask);
    const uint8_t* sprite = BitsOf(pictures.hbmSprite);
    uint8_t* back = BitsOf(surface.hbmBack);
    uint8_t* shown = reinterpret_cast<uint8_t*>(window.pixels);
    const size_t backPitch = static_cast<size_t>(width) * 4;
    const size_t shownPitch = static_cast<size_t>(window.pitch);
    const size_t picturePitch = PICTURE_WIDTH * 4;
    const size_t maskPitch = (PICTURE_WIDTH + 31) / 32 * 4;
    const size_t layerWidth = std::min(width, PICTURE_WIDTH);
    const int layerRows = std::min(height, SPRITE_HEIGHT);
    const int presentRows = std::min(height, BACKGROUND_HEIGHT);
    const size_t clearBytes = backPitch * height;
    uint32_t keep = 0x00FFFFFF;
    benchmark::DoNotOptimize(keep);  // a value the optimiser cannot fold the AND pass away with

    using Clock = std::chrono::steady_clock;
    double tickTime = 0, perPassTime = 0, fusedTime = 0;
    long ticks = 0;
    frameCount = 0;
    for (auto _ : state) {
        int srcY = SPRITE_HEIGHT - (frameCount > SPRITE_HEIGHT ? 0 : frameCount);
        const int copyRows = std::max(0, std::min(height, BACKGROUND_HEIGHT - srcY));
        const uint8_t* from = background + static_cast<size_t>(srcY) * picturePitch;

        auto t0 = Clock::now();
        g_countAllocations = true;
        FrameTick();
        g_countAllocations = false;
        auto t1 = Clock::now();

        uint32_t sink = 0;
        for (int y = 0; y < copyRows; ++y)
            std::memcpy(back + y * backPitch, from + y * picturePitch, layerWidth * 4);
        for (int y = 0; y < layerRows; ++y) {
            sink += ReadPass(mask + y * maskPitch, (layerWidth + 7) / 8);
            AndPass(reinterpret_cast<uint32_t*>(back + y * backPitch), layerWidth, keep);
        }
        for (int y = 0; y < layerRows; ++y)
            OrPass(reinterpret_cast<uint32_t*>(back + y * backPitch),
                   reinterpret_cast<const uint32_t*>(sprite + y * picturePitch), layerWidth);
        for (int y = 0; y < presentRows; ++y)
            std::memcpy(shown + y * shownPitch, back + y * backPitch, layerWidth * 4);
        std::memset(back, 0xFF, clearBytes);
        auto t2 = Clock::now();

        for (int y = 0; y < copyRows; ++y)
            sink += ReadPass(from + y * picturePitch, layerWidth * 4);
        for (int y = 0; y < layerRows; ++y)
            sink += ReadPass(mask + y * maskPitch, (layerWidth + 7) / 8) +
                    ReadPass(sprite + y * picturePitch, layerWidth * 4);
        for (int y = 0; y < presentRows; ++y)
            std::memset(shown + y * shownPitch, 0xFF, layerWidth * 4);
        std::memset(back, 0xFF, clearBytes);
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(sink);
        benchmark::ClobberMemory();

        double tick = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(tick);
        tickTime += tick;
        perPassTime += std::chrono::duration<double>(t2 - t1).count();
        fusedTime += std::chrono::duration<double>(t3 - t2).count();
        ++ticks;
    }
    state.counters["per_pass_ratio"] = tickTime / perPassTime;
    state.counters["fused_ratio"] = tickTime / fusedTime;
    state.counters["per_pass_floor_us"] = perPassTime / ticks * 1e6;
    state.counters["fused_floor_us"] = fusedTime / ticks * 1e6;
    state.counters["allocs_per_tick"] = static_cast<double>(g_allocations) / ticks;
    g_allocations = 0;
}

BENCHMARK(BM_FrameTick)
    ->Args({692, 689})
    ->Args({1280, 1024})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Each state gdi32 keeps between calls on and off in alternate ticks of one run, so that both see the same
// machine: the deferred layers, the fill each bitmap remembers.
// Counter: saving, 1 - (time on) / (time off).
struct Remembered {
    const char* what;
    void (*set)(bool);
};

const Remembered kRemembered[] = {
    {"layers", GdiSetDeferredLayers},
    {"bitmap_fill", GdiSetBitmapFills},
};

void BM_RememberedOnOff(benchmark::State& state)
{
    const Remembered& remembered = kRemembered[state.range(0)];
    const int width = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    SizeTheWindow(width, height);
    using Clock = std::chrono::steady_clock;
    double time[2] = {0, 0};
    long ticks = 0;
    frameCount = 0;
    for (auto _ : state) {
        for (bool on : {ticks % 2 == 0, ticks % 2 != 0}) {
            remembered.set(on);
            auto t0 = Clock::now();
            FrameTick();
            time[on] += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        ++ticks;
    }
    remembered.set(true);
    state.SetLabel(remembered.what);
    state.counters["on_us"] = time[1] / ticks * 1e6;
    state.counters["off_us"] = time[0] / ticks * 1e6;
    state.counters["saving"] = 1 - time[1] / time[0];
}

void RememberedSizes(benchmark::internal::Benchmark* bench)
{
    for (int which = 0; which < 2; ++which)
        for (auto [width, height] : {std::pair{692, 689}, {1280, 1024}, {1920, 1080}, {3840, 2160}})
            bench->Args({which, width, height});
}

BENCHMARK(BM_RememberedOnOff)->Apply(RememberedSizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
