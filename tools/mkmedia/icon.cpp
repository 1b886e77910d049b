// The program's icon: the robot's head, drawn on a 32-unit grid. Icon 32512 is that grid at 32x32 in 16
// colours of its own with a transparent surround; the desktop's PNGs draw the same shapes again at each of
// their sizes, in full colour with soft edges, each pixel the average of a grid of samples inside it.
#include "files.h"
#include "media.h"
#include "paint.h"
#include "packaging/png.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSize = 32;
constexpr int kPngSizes[] = {16, 24, 32, 48, 64, 128, 256};

enum Colour : uint8_t {
    kClear,  // black under a set AND bit: transparent
    kOutline,
    kSteelLight,
    kSteel,
    kSteelDark,
    kJoint,
    kOrange,
    kOrangeDark,
    kVisor,
    kVisorLight,
    kCyan,
    kCyanDark,
    kRed,
    kWhite,
    kGold,
    kShadow,
};

const uint32_t kPalette[16] = {0x000000, 0x161A28, 0xE6ECF5, 0xB9C5D8, 0x6F7C92, 0x434A5C, 0xE8662A, 0x9C3A16,
                               0x0B1424, 0x24385A, 0x5CF2FF, 0x1E8FA8, 0xFF4A3A, 0xFFFFFF, 0xF2C14E, 0x2A3040};

// A shape with a fill, a lit edge facing the upper left and a shaded edge facing the lower right.
struct Layer {
    double (*shape)(V2);
    uint8_t fill, light, dark;
    bool outlined;
};

double Antenna(V2 p)
{
    return Union(Capsule(p, V2{16, 3}, V2{16, 8}, 0.9), Circle(p, V2{16, 2.8}, 2.4));
}
double Ears(V2 p)
{
    return Box(V2{std::abs(p.x - 16) + 16, p.y}, V2{29.5, 18}, V2{2.5, 5}, 1.2);
}
double Head(V2 p)
{
    return Box(p, V2{16, 18.5}, V2{13, 10.5}, 4.5);
}
double Visor(V2 p)
{
    return Box(p, V2{16, 16.5}, V2{10, 4.8}, 2.6);
}
double Eyes(V2 p)
{
    return Circle(V2{std::abs(p.x - 16), p.y}, V2{4.8, 16.5}, 3.1);
}
double Mouth(V2 p)
{
    return Box(p, V2{16, 24.5}, V2{5, 1.6}, 0.8);
}

const Layer kLayers[] = {
    {Antenna, kRed, kRed, kRed, true},
    {Ears, kOrange, kOrange, kOrangeDark, true},
    {Head, kSteel, kSteelLight, kSteelDark, true},
    {Visor, kVisor, kVisorLight, kVisor, true},
    {Eyes, kCyan, kCyan, kCyanDark, false},
    {Mouth, kJoint, kJoint, kJoint, true},
};

// The colour at a point of the 32-unit grid.
uint8_t ColourAt(V2 p)
{
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    uint8_t colour = kClear;
    for (const Layer& layer : kLayers) {
        const double d = layer.shape(p);
        if (d >= 0)
            continue;
        if (layer.outlined && d > -1) {
            colour = kOutline;
            continue;
        }
        // Which way the edge faces: sample the shape a step up-left and down-right.
        const bool nearEdge = d > -2.6;
        const double upLeft = layer.shape(V2{p.x - 1.2, p.y - 1.2}), downRight = layer.shape(V2{p.x + 1.2, p.y + 1.2});
        colour = layer.fill;
        if (nearEdge && upLeft > d + 0.8)
            colour = layer.light;
        if (nearEdge && downRight > d + 0.8)
            colour = layer.dark;
    }
    // Glints on the eyes and the antenna's lamp, teeth in the mouth's grille.
    if ((y == 15 && (x == 10 || x == 19)) || (y == 1 && x == 15))
        colour = kWhite;
    if (colour == kJoint && x % 2 == 0 && std::abs(y + 0.5 - 24.5) < 1)
        colour = kSteelDark;
    return colour;
}

uint8_t PixelAt(int x, int y)
{
    return ColourAt(V2{x + 0.5, y + 0.5});
}

// One PNG of `size` pixels a side, as 0xAARRGGBB: each pixel's samples averaged, clear ones counting as
// transparent.
std::vector<uint32_t> DrawAt(int size)
{
    const int samples = std::clamp(256 / size, 2, 8);
    const double unit = static_cast<double>(kSize) / size / samples;
    std::vector<uint32_t> argb(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0;
            int inked = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const uint8_t colour =
                        ColourAt(V2{((x * samples) + sx + 0.5) * unit, ((y * samples) + sy + 0.5) * unit});
                    if (colour == kClear)
                        continue;
                    ++inked;
                    r += kPalette[colour] >> 16 & 0xFF;
                    g += kPalette[colour] >> 8 & 0xFF;
                    b += kPalette[colour] & 0xFF;
                }
            }
            if (inked == 0)
                continue;
            const auto channel = [inked](double sum) { return static_cast<uint32_t>(std::lround(sum / inked)); };
            const uint32_t alpha = static_cast<uint32_t>(std::lround(255.0 * inked / (samples * samples)));
            argb[static_cast<size_t>(y) * size + x] = alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    }
    return argb;
}

}  // namespace

void MakeIcon(const std::string& folder)
{
    uint8_t pixels[kSize][kSize];
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x)
            pixels[y][x] = PixelAt(x, y);
    }
    std::vector<uint8_t> image;
    // One image: header (height counts the XOR and AND halves), colour table, XOR pixels, AND mask; bottom-up.
    PutInfoHeader(image, kSize, kSize * 2, 4, kSize * kSize / 2 + kSize * kSize / 8, 0, 0);
    for (uint32_t c : kPalette)
        Put32(image, c);
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; x += 2)
            image.push_back(static_cast<uint8_t>(pixels[y][x] << 4 | pixels[y][x + 1]));
    }
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; x += 8) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b) {
                if (pixels[y][x + b] == kClear)
                    bits |= 0x80 >> b;
            }
            image.push_back(bits);
        }
    }
    WriteIcon(folder + "/icon.ico", kSize, kSize, 16, 4, image);

    for (int size : kPngSizes) {
        const std::string path = folder + "/icon-" + std::to_string(size) + ".png";
        if (!WritePng(path, size, size, DrawAt(size).data(), true)) {
            std::fprintf(stderr, "mkmedia: cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
}
