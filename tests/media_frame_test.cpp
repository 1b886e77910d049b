// Frames composed from the executable's own pictures: packed, loaded by LoadPictures, decoded by the layer,
// and composed by FrameTick, against the frame worked out here straight from the .bmp files.
#include "compose_fixture.h"
#include "kernel32/module_resources.h"
#include "media/load_pictures.h"
#include "support/frames.h"

#include <string>

namespace {

using namespace compose_test;

// The committed .bmp files, read by the tests' own decoder rather than the layer's.
support::Pictures CommittedPictures()
{
    const std::string folder = std::string(ZORVA_SOURCE_DIR) + "/resources/";
    return support::Pictures{support::ReadBmpFile(folder + "sprite.bmp"), support::ReadBmpFile(folder + "mask.bmp"),
                             support::ReadBmpFile(folder + "background.bmp")};
}

using RealFrames = ComposeTest;

TEST_F(RealFrames, FramesShowTheFigureOverTheScrollingBackground)
{
    const support::Pictures committed = CommittedPictures();
    ASSERT_EQ(committed.sprite.width, PICTURE_WIDTH);
    ASSERT_EQ(committed.mask.height, SPRITE_HEIGHT);
    ASSERT_EQ(committed.background.height, BACKGROUND_HEIGHT);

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
        EXPECT_TRUE(WindowShows(support::ComposeFrame(committed, srcY, width, height),
                                "real-frame-tick" + std::to_string(tick)));
    }
}

}  // namespace
