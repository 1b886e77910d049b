// Comparing and saving the tests' pictures.
#include "support/image.h"

#include "packaging/png.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace support {

namespace {

// Compares, searches and saves the tests' pictures. Close judges red, green and blue separately
// and ignores the top byte, and SameImage uses it twice: through CountDifferences for the verdict,
// then again to find the first bad pixel. Only a failed comparison writes files, at paths that
// OutputPath derives from the running test. FindImage does not use Close: it compares whole pixel
// words, top byte included.
bool Close(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        int ca = (a >> shift) & 0xFF;
        int cb = (b >> shift) & 0xFF;
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

}  // namespace

// The pitch is in bytes but the pointer steps in pixels, so it must be a multiple of 4: with a
// pitch of 2,800, row 2 starts at element 1,400.
Image FromPixels(const uint32_t* pixels, int width, int height, int pitch)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = pixels[static_cast<size_t>(y) * (pitch / 4) + x] & 0xFFFFFF;
    return image;
}

long CountDifferences(const Image& expected, const Image& actual, int tolerance)
{
    // Sizes must agree before the loop, which uses one index for both pixel arrays.
    if (expected.width != actual.width || expected.height != actual.height)
        return -1;
    long count = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        count += Close(expected.pixels[i], actual.pixels[i], tolerance) ? 0 : 1;
    return count;
}

// The outputs are the loop counters themselves, so returning leaves them at the match, the topmost
// and then the leftmost. A picture larger than its surroundings never enters the loops and gives
// (-1, -1).
bool FindImage(const Image& within, const Image& wanted, int& x, int& y)
{
    for (y = 0; y + wanted.height <= within.height; ++y) {
        for (x = 0; x + wanted.width <= within.width; ++x) {
            bool same = true;
            for (int row = 0; same && row < wanted.height; ++row) {
                for (int column = 0; same && column < wanted.width; ++column)
                    same = within.At(x + column, y + row) == wanted.At(column, row);
            }
            if (same)
                return true;
        }
    }
    x = y = -1;
    return false;
}

::testing::AssertionResult SameImage(const Image& expected, const Image& actual, int tolerance, const std::string& name)
{
    long count = CountDifferences(expected, actual, tolerance);
    if (count == 0)
        return ::testing::AssertionSuccess();
    std::string expectedPath = OutputPath(name + "-expected.png");
    std::string actualPath = OutputPath(name + "-actual.png");
    WritePng(expected, expectedPath);
    WritePng(actual, actualPath);
    auto failure = ::testing::AssertionFailure();
    // A negative count means the sizes differ, so there is no common grid on which to look for a
    // first bad pixel.
    if (count < 0) {
        failure << name << ": expected " << expected.width << "x" << expected.height << ", got " << actual.width << "x"
                << actual.height;
    } else {
        for (int y = 0; y < expected.height; ++y) {
            for (int x = 0; x < expected.width; ++x) {
                if (Close(expected.At(x, y), actual.At(x, y), tolerance))
                    continue;
                char first[96];
                std::snprintf(first, sizeof first, "first at (%d, %d): expected %06X, got %06X", x, y,
                              expected.At(x, y), actual.At(x, y));
                failure << name << ": " << count << " pixels differ by more than " << tolerance << "; " << first;
                // The break leaves only the inner loop; this ends the outer one too, so a single
                // pixel is reported.
                y = expected.height;
                break;
            }
        }
    }
    return failure << " (pictures: " << expectedPath << ", " << actualPath << ")";
}

bool WritePng(const Image& image, const std::string& path)
{
    // The leading :: selects the global writer; without it the name would resolve to this
    // namespace's own WritePng.
    return ::WritePng(path, image.width, image.height, image.pixels.data(), false);
}

std::string OutputPath(const std::string& suffix)
{
    std::filesystem::path folder = std::filesystem::path(ZORVA_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(folder);
    std::string test = "run";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        test = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterised tests have slashes in their names, which a path would take for folders:
        // "Sizes/Frame.Draws/3" becomes "Sizes_Frame.Draws_3".
        for (char& c : test) {
            if (c == '/')
                c = '_';
        }
    }
    return (folder / (test + "-" + suffix)).string();
}

}  // namespace support
