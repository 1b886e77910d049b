// What the whole-program tests share: a run of the real WinMain on the headless host with the program's
// state as a fresh process has it, and an oracle for its frames: the shipped pictures read from the
// resource table by a decoder of our own (not the layer's), and the frame that composing them must give.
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

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace program_test {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr char kClass[] = "Window Class";
constexpr char kTitle[] = " ZORVA - IVRAL -  2  - SOFT BY TASQUIL MORVENT";

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down

    Image() = default;
    Image(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t Le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A bottom-up packed DIB of 24 bits, or of 1 bit with its two-colour table; empty otherwise.
inline Image DecodePackedDib(const unsigned char* data, size_t size)
{
    if (size < 40 || Le32(data) != 40)
        return {};
    int width = static_cast<int32_t>(Le32(data + 4));
    int height = static_cast<int32_t>(Le32(data + 8));
    int bits = data[14] | data[15] << 8;
    if (width <= 0 || height <= 0 || (bits != 24 && bits != 1))
        return {};
    size_t table = bits == 1 ? 8 : 0;
    size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (size < 40 + table + stride * height)
        return {};
    const unsigned char* rows = data + 40 + table;
    Image image(width, height, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rows + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                const unsigned char* p = row + 3 * x;
                image.At(x, y) = p[2] << 16 | p[1] << 8 | p[0];
            } else {
                int index = (row[x >> 3] >> (7 - (x & 7))) & 1;
                const unsigned char* colour = data + 40 + 4 * index;
                image.At(x, y) = colour[2] << 16 | colour[1] << 8 | colour[0];
            }
        }
    }
    return image;
}

inline Image ShippedPicture(WORD id)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_BITMAP);
    if (found == nullptr)
        return {};
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    return DecodePackedDib(data, SizeofResource(nullptr, found));
}

struct Pictures {
    Image sprite, mask, background;
};

inline const Pictures& Shipped()
{
    static const Pictures pictures{ShippedPicture(101), ShippedPicture(102), ShippedPicture(103)};
    return pictures;
}

// The window after a tick at `srcY` over a back buffer that the last tick left white: the background from
// row srcY, the mask ANDed and the sprite ORed over the top-left 700x716, white where the background does
// not reach, and the class's white beyond the 700x1432 corner that a tick presents.
inline Image ComposeFrame(const Pictures& p, int srcY, int width, int height)
{
    Image frame(width, height, kWhite);
    for (int y = 0; y < height && y < p.background.height; ++y) {
        for (int x = 0; x < width && x < p.background.width; ++x) {
            uint32_t pixel = y + srcY < p.background.height ? p.background.At(x, y + srcY) : kWhite;
            if (y < p.mask.height)
                pixel = (pixel & p.mask.At(x, y)) | p.sprite.At(x, y);
            frame.At(x, y) = pixel;
        }
    }
    return frame;
}

inline Image Capture(const host::Surface& surface)
{
    Image image(surface.width, surface.height, 0);
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            image.At(x, y) = surface.pixels[static_cast<size_t>(y) * (surface.pitch / 4) + x] & 0xFFFFFF;
    return image;
}

inline void SavePpm(const Image& image, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    for (uint32_t pixel : image.pixels) {
        char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
        out.write(rgb, 3);
    }
}

// Equal to the pixel, or says where they first differ and how often, leaving both pictures behind.
inline ::testing::AssertionResult SameImage(const Image& expected, const Image& actual, const std::string& name)
{
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << name << ": " << actual.width << "x" << actual.height << ", not "
                                             << expected.width << "x" << expected.height;
    long differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        if (expected.pixels[i] != actual.pixels[i] && differing++ == 0)
            first = i;
    if (differing == 0)
        return ::testing::AssertionSuccess();
    std::filesystem::path folder = std::filesystem::path(ZORVA_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(folder);
    SavePpm(expected, (folder / (name + "-expected.ppm")).string());
    SavePpm(actual, (folder / (name + "-actual.ppm")).string());
    char where[96];
    std::snprintf(where, sizeof where, "first at (%zu, %zu): 0x%06X, not 0x%06X", first % expected.width,
                  first / expected.width, actual.pixels[first], expected.pixels[first]);
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, " << where
                                         << "; pictures in " << folder.string();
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

class ProgramRun : public ::testing::Test {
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
        if (resources_)
            SetModuleResources(resources_);
        resources_ = nullptr;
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
    void WithoutPictures(std::vector<WORD> missing)
    {
        resources_ = ModuleResources();
        reduced_.clear();
        for (size_t i = 0; i < resources_->count; ++i) {
            const ResourceEntry& entry = resources_->entries[i];
            bool drop = entry.typeName == nullptr && entry.typeId == 2 &&
                        std::find(missing.begin(), missing.end(), entry.id) != missing.end();
            if (!drop)
                reduced_.push_back(entry);
        }
        reducedTable_ = ResourceTable{reduced_.data(), reduced_.size()};
        SetModuleResources(&reducedTable_);
    }

    std::vector<Presented> presents_;

private:
    size_t liveBefore_ = 0;
    const ResourceTable* resources_ = nullptr;
    std::vector<ResourceEntry> reduced_;
    ResourceTable reducedTable_{};
};

}  // namespace program_test
