// Pictures for the tests that look at whole frames: 0x00RRGGBB pixels, rows top-down; comparison within a
// tolerance that names the first bad pixel and leaves both pictures behind on failure; PNG output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace support {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    bool Empty() const { return pixels.empty(); }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A copy of 32-bit pixels `pitch` bytes a row apart, the unused top byte cleared.
Image FromPixels(const uint32_t* pixels, int width, int height, int pitch);

// Pixels whose red, green or blue differ by more than `tolerance`; -1 when the sizes differ.
long CountDifferences(const Image& expected, const Image& actual, int tolerance);

// Success when at most `tolerance` per channel apart everywhere; otherwise says how many pixels and the
// first one, and saves <name>-expected.png and <name>-actual.png in the test's output folder.
::testing::AssertionResult SameImage(const Image& expected, const Image& actual, int tolerance,
                                     const std::string& name);

// Where `wanted` stands exactly inside `within`, its top-left at (x, y); false when nowhere.
bool FindImage(const Image& within, const Image& wanted, int& x, int& y);

bool WritePng(const Image& image, const std::string& path);

// Where a test leaves its pictures and logs: <build>/test-output/<test name>-<suffix>.
std::string OutputPath(const std::string& suffix);

}  // namespace support
