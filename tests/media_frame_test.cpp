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

    ASSERT_NO_FATAL_FAILURE(StartWithModulePictures(692, 689));  // the window's first client area
    ExpectTicksShow(committed, {1, 240, 717}, "real-frame");
}

}  // namespace
