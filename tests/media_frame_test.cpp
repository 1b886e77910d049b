// Frames composed from the executable's own pictures: packed, loaded by LoadPictures, decoded by the layer,
// and composed by FrameTick, against the frame worked out here straight from the .bmp files.
#include "compose_fixture.h"
#include "kernel32/module_resources.h"
#include "media/load_pictures.h"

#include <fstream>
#include <iterator>

namespace {

using namespace compose_test;

// A committed .bmp file, read here independently of the layer's decoder (the stored forms are fixed).
struct BmpFile {
    std::vector<unsigned char> bytes;
    int width = 0, height = 0, bits = 0;
    size_t pixelsAt = 0, rowBytes = 0;

    explicit BmpFile(const char* name)
    {
        std::ifstream in(std::string(ZORVA_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < 54)
            return;
        pixelsAt = Read32(10);
        width = static_cast<int>(Read32(18));
        height = static_cast<int>(Read32(22));
        bits = bytes[28];
        rowBytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    }

    uint32_t Read32(size_t at) const
    {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }

    // XRGB for 24-bit pictures; 0 or 1 (the colour-table index) for the 1-bit mask. Rows are stored bottom-up.
    uint32_t Pixel(int x, int y) const
    {
        const unsigned char* row = &bytes[pixelsAt + (height - 1 - y) * rowBytes];
        if (bits == 1)
            return (row[x / 8] >> (7 - x % 8)) & 1;
        return row[3 * x] | row[3 * x + 1] << 8 | static_cast<uint32_t>(row[3 * x + 2]) << 16;
    }
};

using RealFrames = ComposeTest;

TEST_F(RealFrames, FramesShowTheFigureOverTheScrollingBackground)
{
    const BmpFile sprite("sprite.bmp"), mask("mask.bmp"), background("background.bmp");
    ASSERT_EQ(sprite.width, PICTURE_WIDTH);
    ASSERT_EQ(mask.bits, 1);
    ASSERT_EQ(background.height, BACKGROUND_HEIGHT);

    const int width = 692, height = 689;  // the window's first client area
    OpenWindow(width, height);
    LoadPictures(hWnd, ModuleInstance());
    ASSERT_NE(pictures.hbmSprite, nullptr);
    ASSERT_NE(pictures.hbmMask, nullptr);
    ASSERT_NE(pictures.hbmBackground, nullptr);
    InitSurface(&surface, hWnd);
    ResizeSurface(&surface);

    int done = 0;
    for (int tick : {1, 240, 717}) {
        while (done < tick) {
            FrameTick();
            ++done;
        }
        int srcY = SPRITE_HEIGHT - (tick - 1) % (SPRITE_HEIGHT + 1);
        SCOPED_TRACE(testing::Message() << "tick " << tick << ", offset " << srcY);
        EXPECT_TRUE(WindowShows(
            [&](int x, int y) {
                uint32_t pixel = background.Pixel(x, y + srcY);
                if (y < SPRITE_HEIGHT)
                    pixel = (mask.Pixel(x, y) ? pixel : 0) | sprite.Pixel(x, y);
                return pixel;
            },
            "real-frame-tick" + std::to_string(tick)));
    }
}

}  // namespace
