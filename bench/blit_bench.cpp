// BitBlt on one 700x716 picture, the size of a layer: 32-bit copy beside memcpy of the same rows, and the
// monochrome-to-colour AND beside a plain AND pass over the same destination, each on the fast paths and
// on the generic path alone. The deferred layers are off, so that each blit is carried out, not recorded.
// Counter: ratio, the blit's time over its floor's.
#include <windows.h>

#include <benchmark/benchmark.h>

#include "gdi32/gdi_internal.h"
#include "gdi32/raster.h"

#include <chrono>
#include <cstring>

namespace {

const int kWidth = 700, kHeight = 716;

struct Target {
    HDC hdc;
    HBITMAP hbm;
    HGDIOBJ old;
    GdiPixels bits;
    Target(int bitsPerPixel)
    {
        hdc = CreateCompatibleDC(nullptr);
        hbm = GdiCreateBitmap(kWidth, kHeight, bitsPerPixel);
        old = SelectObject(hdc, hbm);
        GdiBitmapBits(hbm, bits);
        for (size_t i = 0; i < static_cast<size_t>(bits.pitch) * kHeight; ++i)
            bits.bits[i] = static_cast<uint8_t>(i * 2654435761u >> 11);
    }
    ~Target()
    {
        SelectObject(hdc, old);
        DeleteObject(hbm);
        DeleteDC(hdc);
    }
};

typedef uint32_t Lanes __attribute__((vector_size(16)));

void AndPass(uint8_t* d, size_t bytes, uint32_t k)
{
    const Lanes lanes = {k, k, k, k};
    for (size_t i = 0; i + 16 <= bytes; i += 16) {
        Lanes v;
        std::memcpy(&v, d + i, 16);
        v &= lanes;
        std::memcpy(d + i, &v, 16);
    }
}

template <typename Floor>
void Measure(benchmark::State& state, Target& dst, Target& src, DWORD rop, Floor floor)
{
    GdiSetFastPaths(state.range(0) != 0);
    GdiSetDeferredLayers(false);
    using Clock = std::chrono::steady_clock;
    double blitTime = 0, floorTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        BitBlt(dst.hdc, 0, 0, kWidth, kHeight, src.hdc, 0, 0, rop);
        auto t1 = Clock::now();
        floor();
        auto t2 = Clock::now();
        benchmark::ClobberMemory();
        double blit = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(blit);
        blitTime += blit;
        floorTime += std::chrono::duration<double>(t2 - t1).count();
    }
    GdiSetFastPaths(true);
    GdiSetDeferredLayers(true);
    state.counters["ratio"] = blitTime / floorTime;
    state.SetLabel(state.range(0) ? "fast" : "generic");
}

void BM_CopyXrgb(benchmark::State& state)
{
    Target dst(32), src(32);
    Measure(state, dst, src, SRCCOPY,
            [&] { std::memcpy(dst.bits.bits, src.bits.bits, static_cast<size_t>(dst.bits.pitch) * kHeight); });
}

void BM_AndMonoOntoXrgb(benchmark::State& state)
{
    Target dst(32), mask(1);
    uint32_t keep = 0x00FFFFFF;
    benchmark::DoNotOptimize(keep);
    Measure(state, dst, mask, SRCAND,
            [&] { AndPass(dst.bits.bits, static_cast<size_t>(dst.bits.pitch) * kHeight, keep); });
}

BENCHMARK(BM_CopyXrgb)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AndMonoOntoXrgb)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
