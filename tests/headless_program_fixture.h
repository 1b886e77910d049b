// What the whole-program tests share: a run of the real WinMain on the headless host with the program's
// state as a fresh process has it, and the oracle for its frames (support/frames.h).
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include "compose/draw_surface.h"
#include "compose/frame_sequencer.h"
#include "gdi32/gdi_internal.h"
#include "host/headless/headless.h"
#include "kernel32/module_resources.h"
#include "media/picture_set.h"
#include "support/frames.h"
#include "support/resources.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace program_test {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr char kClass[] = "Window Class";
constexpr char kTitle[] = " ZORVA - IVRAL -  2  - SOFT BY TASQUIL MORVENT";

using support::ComposeFrame;
using support::Image;
using support::Pictures;
using support::SameImage;

inline const Pictures& Shipped()
{
    static const Pictures pictures = support::ShippedPictures();
    return pictures;
}

inline Image Capture(const host::Surface& surface)
{
    return support::FromPixels(surface.pixels, surface.width, surface.height, surface.pitch);
}

inline bool AllWhite(const Image& image)
{
    for (uint32_t pixel : image.pixels)
        if (pixel != kWhite)
            return false;
    return !image.pixels.empty();
}

// One present of the program's window, as the host saw it.
struct Presented {
    uint64_t time;
    int frameCount;  // after the tick that drew it
    int width, height;
    bool white;
};

class HeadlessProgram : public ::testing::Test {
protected:
    void SetUp() override { FreshProcess(); }
    void TearDown() override { EndOfProcess(); }

    // The state a new process starts with.
    void FreshProcess()
    {
        headless::Reset();
        presents_.clear();
        // What a fresh process has: the program's state all zero, no class registered.
        frameCount = 0;
        surface = DrawSurface{};
        pictures = PictureSet{};
        UnregisterClassA(kClass, ModuleInstance());
        liveBefore_ = GdiLiveObjects();
    }

    // What the process's end does, and the check that the run left nothing else behind.
    void EndOfProcess()
    {
        headless::OnPresent(nullptr);
        headless::OnShow(nullptr);
        PlaySoundA(nullptr, nullptr, 0);  // the music ends with the process
        without_.reset();
        // The back buffer and the two memory surfaces are the program's to the end; nothing else may be left.
        DeleteObject(surface.hbmBack);
        DeleteDC(surface.hdcBack);
        DeleteDC(surface.hdcSource);
        EXPECT_EQ(GdiLiveObjects(), liveBefore_) << "GDI objects left behind by the run";
        for (const std::string& stall : headless::Stalls())
            ADD_FAILURE() << "the host had to step in: " << stall;
    }

    int Run(int nCmdShow = SW_SHOWDEFAULT, const char* commandLine = "")
    {
        std::vector<char> line(commandLine, commandLine + std::strlen(commandLine) + 1);
        return WinMain(ModuleInstance(), nullptr, line.data(), nCmdShow);
    }

    // Records every present; `check` may look at each one's pixels as it happens.
    void RecordPresents(std::function<void(const Presented&, const Image&)> check = nullptr)
    {
        headless::OnPresent([this, check](host::WindowId, const host::Surface& s) {
            Image image = Capture(s);
            Presented presented{GetTickCount(), frameCount, s.width, s.height, AllWhite(image)};
            presents_.push_back(presented);
            if (check)
                check(presented, image);
        });
    }

    const Presented* PresentAt(uint64_t time) const
    {
        for (const Presented& p : presents_)
            if (p.time == time)
                return &p;
        return nullptr;
    }

    // The module's resources without the given pictures, for the rest of the test.
    void WithoutPictures(const std::vector<WORD>& missing)
    {
        without_.reset();
        without_.emplace(missing);
    }

    std::vector<Presented> presents_;

private:
    size_t liveBefore_ = 0;
    std::optional<support::ResourcesWithoutBitmaps> without_;
};

}  // namespace program_test
