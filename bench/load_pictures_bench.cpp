// LoadPictures (the three pictures found, decoded into new bitmaps) beside a memcpy of the same bytes,
// measured in the same run: every iteration loads the pictures, then copies the bytes those bitmaps hold
// from one buffer to another of the same size, then the bytes of the three stored pictures (24-bit rows
// are three quarters of the decoded size). The floors' buffers are allocated once and kept, so they pay
// for no page faults; LoadPictures pays for the fresh memory of its bitmaps.
// Counters: ratio (LoadPictures over the copy of the decoded bytes; the goal is at most 2), ratio_stored
// (over the copy of the stored bytes), first_ratio (the process's first load, into memory it never used
// before, over the same copy), floor_us, bytes.
#include <windows.h>

#include <benchmark/benchmark.h>

#include "gdi32/gdi_internal.h"
#include "kernel32/module_resources.h"
#include "media/load_pictures.h"
#include "media/picture_set.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace {

size_t BytesOf(HBITMAP hbm)
{
    GdiPixels bits{};
    return GdiBitmapBits(hbm, bits) ? static_cast<size_t>(bits.pitch) * bits.height : 0;
}

void DeletePictures()
{
    DeleteObject(pictures.hbmSprite);
    DeleteObject(pictures.hbmMask);
    DeleteObject(pictures.hbmBackground);
    pictures = PictureSet{};
}

void BM_LoadPictures(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    // The program loads once, into memory the process has never used: that first load on its own too.
    static double firstLoad = [] {
        auto t0 = Clock::now();
        LoadPictures(nullptr, ModuleInstance());
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }();
    if (!pictures.hbmSprite)
        LoadPictures(nullptr, ModuleInstance());
    if (!pictures.hbmSprite || !pictures.hbmMask || !pictures.hbmBackground) {
        state.SkipWithError("the pictures did not load");
        return;
    }
    std::vector<size_t> sizes;
    for (HBITMAP hbm : {pictures.hbmSprite, pictures.hbmMask, pictures.hbmBackground})
        sizes.push_back(BytesOf(hbm));
    DeletePictures();
    for (int id = 101; id <= 103; ++id) {
        HRSRC found = FindResourceA(ModuleInstance(), MAKEINTRESOURCEA(id), RT_BITMAP);
        sizes.push_back(found ? SizeofResource(ModuleInstance(), found) : 0);
    }
    std::vector<std::vector<uint8_t>> from, to;
    size_t total = 0;
    for (size_t size : sizes) {
        from.emplace_back(size, uint8_t{0x5A});
        to.emplace_back(size, uint8_t{0});
    }
    for (size_t i = 0; i < 3; ++i)
        total += sizes[i];

    double loadTime = 0, floorTime = 0, storedTime = 0;
    long runs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        LoadPictures(nullptr, ModuleInstance());
        auto t1 = Clock::now();
        for (size_t i = 0; i < 3; ++i)
            std::memcpy(to[i].data(), from[i].data(), sizes[i]);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        for (size_t i = 3; i < 6; ++i)
            std::memcpy(to[i].data(), from[i].data(), sizes[i]);
        benchmark::ClobberMemory();
        auto t3 = Clock::now();

        DeletePictures();
        double load = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(load);
        loadTime += load;
        floorTime += std::chrono::duration<double>(t2 - t1).count();
        storedTime += std::chrono::duration<double>(t3 - t2).count();
        ++runs;
    }
    state.counters["ratio"] = loadTime / floorTime;
    state.counters["ratio_stored"] = loadTime / storedTime;
    state.counters["first_ratio"] = firstLoad / (floorTime / runs);
    state.counters["floor_us"] = floorTime / runs * 1e6;
    state.counters["bytes"] = static_cast<double>(total);
}

BENCHMARK(BM_LoadPictures)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
