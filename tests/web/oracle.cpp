// The frame oracle for the page's tests, run as wasm under node: the same shipped pictures and composed
// frames as the desktop tests, answering the browser tests over the command line.
//
//   web_oracle frame <rgba file> <width> <height> <name> [left-out bitmap id]...
//       prints "srcY N" for the scroll offset whose frame the canvas showed, or fails naming the nearest one
//       and leaves <name>-expected.png and <name>-actual.png behind
//   web_oracle icon <rgba file> <width> <height>
//       succeeds when the picture is icon 32512's image (where it is transparent, only that it is)
//   web_oracle music <file>
//       writes the samples of the shipped sound and prints "rate R channels C"
#include "support/frames.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool ReadRgba(const char* path, int width, int height, support::Image& image)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> rgba((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        std::printf("not a %dx%d RGBA picture: %zu bytes\n", width, height, rgba.size());
        return false;
    }
    image = support::Image(width, height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] =
            static_cast<uint32_t>(rgba[i * 4 + 3]) << 24 | rgba[i * 4] << 16 | rgba[i * 4 + 1] << 8 | rgba[i * 4 + 2];
    return true;
}

int Frame(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    std::string name = argv[5];
    support::Image capture;
    if (!ReadRgba(argv[2], width, height, capture))
        return 1;
    for (uint32_t& pixel : capture.pixels)
        pixel &= 0xFFFFFF;  // a canvas is opaque

    support::Pictures pictures = support::ShippedPictures();
    for (int a = 6; a < argc; ++a) {
        int id = std::atoi(argv[a]);
        (id == 101 ? pictures.sprite : id == 102 ? pictures.mask : pictures.background) = support::Image();
    }
    int srcY = support::FindSrcY(pictures, capture);
    if (srcY >= 0) {
        std::printf("srcY %d\n", srcY);
        return 0;
    }
    int nearest = support::NearestSrcY(pictures, capture);
    ::testing::AssertionResult same =
        support::SameImage(support::ComposeFrame(pictures, nearest, width, height), capture, 0, name);
    std::printf("no frame matches; nearest srcY %d: %s\n", nearest, same.message());
    return 1;
}

int Icon(int argc, char** argv)
{
    support::Image shown;
    if (argc < 5 || !ReadRgba(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), shown))
        return 2;
    support::Image icon = support::ShippedIcon();
    if (icon.width != shown.width || icon.height != shown.height) {
        std::printf("icon 32512 is %dx%d, the page's %dx%d\n", icon.width, icon.height, shown.width, shown.height);
        return 1;
    }
    long wrong = support::IconDifferences(icon, shown);
    std::printf("%ld pixels differ from icon 32512\n", wrong);
    return wrong == 0 ? 0 : 1;
}

int Music(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    int rate = 0, channels = 0;
    std::vector<unsigned char> samples = support::ShippedMusic(rate, channels);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
    std::printf("rate %d channels %d\n", rate, channels);
    return samples.empty() || !out ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "frame")
        return Frame(argc, argv);
    if (command == "icon")
        return Icon(argc, argv);
    if (command == "music")
        return Music(argc, argv);
    std::fprintf(stderr, "usage: web_oracle frame <rgba file> <width> <height> <name> [id]... | icon <rgba file> "
                         "<width> <height> | music <file>\n");
    return 2;
}
