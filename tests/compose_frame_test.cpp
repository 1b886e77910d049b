// Frames on full-size synthetic pictures: background at the scroll offset, AND mask, OR sprite, shown with
// one copy, at the window's first size and at one larger than every picture; the scroll cycle; ticks
// with no surface yet, with pictures missing, and on a client area of zero.
#include "compose_fixture.h"

namespace compose_test {
namespace {

using ComposeFrames = ComposeTest;

TEST_F(ComposeFrames, EachFrameIsBackgroundAndMaskOrSprite)
{
    const uint32_t before = 0x00123456;  // what the window showed where the presentation does not reach
    struct Size {
        const char* what;
        int width, height;
    } sizes[] = {{"initial", 692, 689}, {"larger than the pictures", 760, 1500}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.what);
        TearDown();
        SetUp();
        MakePictures();
        OpenWindow(size.width, size.height, before);
        InitSurface(&surface, hWnd);
        ResizeSurface(&surface);
        std::string name = std::string("frame-") + std::to_string(size.width) + "x" + std::to_string(size.height);

        // Where no layer writes, the first frame after a resize shows the new back buffer's black, every
        // later one the white of the last clear.
        struct Tick {
            int number;
            int srcY;
            uint32_t unreached;
        } ticks[] = {{1, 716, 0}, {2, 715, kWhite}, {358, 359, kWhite}, {717, 0, kWhite}, {718, 716, kWhite}};
        int done = 0;
        for (const Tick& tick : ticks) {
            while (done < tick.number) {
                FrameTick();
                ++done;
            }
            SCOPED_TRACE(testing::Message() << "tick " << tick.number);
            EXPECT_TRUE(WindowShows(support::ComposeFrame(SyntheticPictures(), tick.srcY, size.width, size.height,
                                                          {tick.unreached, before}),
                                    name + "-tick" + std::to_string(tick.number)));
        }
        EXPECT_EQ(frameCount, 1);
    }
}

// Mid-tick, the back buffer shows what each layer reaches: the background only the client area, mask and
// sprite nothing below row 716, and nothing past column 700 at all.
TEST_F(ComposeFrames, LayersLeaveWhatTheyDoNotReachWhite)
{
    const int width = 760, height = 1500, srcY = 700;
    MakePictures();
    OpenWindow(width, height);
    InitSurface(&surface, hWnd);
    ResizeSurface(&surface);
    FrameTick();  // leaves the back buffer whitened
    CopyLayer(&surface, pictures.hbmBackground, 0, srcY);
    AndLayer(&surface, pictures.hbmMask, 0);
    OrLayer(&surface, pictures.hbmSprite, 0);
    EXPECT_TRUE(support::SameImage(support::ComposeFrame(SyntheticPictures(), srcY, width, height),
                                   support::BitmapImage(surface.hbmBack), 0, "layers-mid-tick"));
}

TEST_F(ComposeFrames, TheCycleIs717FramesFrom716DownTo0)
{
    MakePictures();
    OpenWindow(16, 16);
    InitSurface(&surface, hWnd);
    ResizeSurface(&surface);
    std::vector<int> shown, counts;
    for (int tick = 0; tick < 2 * 717 + 2; ++tick) {
        FrameTick();
        shown.push_back(ShownOffset());
        counts.push_back(frameCount);
    }
    std::vector<int> expected, expectedCounts;
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int srcY = 716; srcY >= 0; --srcY) {
            expected.push_back(srcY);
            expectedCounts.push_back(717 - srcY);
        }
    }
    expected.insert(expected.end(), {716, 715});
    expectedCounts.insert(expectedCounts.end(), {1, 2});
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(counts, expectedCounts);
}

TEST_F(ComposeFrames, TicksBeforeTheSurfaceExistDrawNothingAndStillCount)
{
    MakePictures();
    OpenWindow(64, 48, 0x00123456);
    size_t live = GdiLiveObjects();
    for (int i = 0; i < 5; ++i)
        FrameTick();
    EXPECT_EQ(frameCount, 5);
    EXPECT_TRUE(WindowShows([](int, int) { return 0x00123456u; }, "before-init"));
    EXPECT_EQ(GdiLiveObjects(), live);

    // Once set up, the cycle goes on from where the count stands.
    InitSurface(&surface, hWnd);
    ResizeSurface(&surface);
    FrameTick();
    EXPECT_EQ(ShownOffset(), 711);
}

// A layer whose picture failed to load copies from the source DC's default bitmap, one black pixel at
// (0,0), which the background copy from row srcY never reaches; every other step runs as usual.
TEST_F(ComposeFrames, MissingPicturesStillRunEveryStep)
{
    struct Case {
        const char* what;
        bool background, mask, sprite;  // loaded
    } cases[] = {
        {"background missing", false, true, true},
        {"mask missing", true, false, true},
        {"sprite missing", true, true, false},
        {"all missing", false, false, false},
    };
    const int width = 692, height = 689;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MakePictures();
        OpenWindow(width, height);
        InitSurface(&surface, hWnd);
        ResizeSurface(&surface);
        if (!c.background) {
            DeleteObject(pictures.hbmBackground);
            pictures.hbmBackground = nullptr;
        }
        if (!c.mask) {
            DeleteObject(pictures.hbmMask);
            pictures.hbmMask = nullptr;
        }
        if (!c.sprite) {
            DeleteObject(pictures.hbmSprite);
            pictures.hbmSprite = nullptr;
        }
        FrameTick();
        FrameTick();  // the second frame, over a whitened back buffer
        EXPECT_EQ(frameCount, 2);
        const int srcY = 715;
        support::Pictures loaded = SyntheticPictures();
        if (!c.background)
            loaded.background = {};
        if (!c.mask)
            loaded.mask = {};
        if (!c.sprite)
            loaded.sprite = {};
        EXPECT_TRUE(WindowShows(support::ComposeFrame(loaded, srcY, width, height),
                                std::string("missing-") + (c.background ? "" : "b") + (c.mask ? "" : "m") +
                                    (c.sprite ? "" : "s")));
    }
}

TEST_F(ComposeFrames, AZeroClientAreaDrawsNothing)
{
    MakePictures();
    OpenWindow(692, 689);
    InitSurface(&surface, hWnd);
    ResizeSurface(&surface);
    FrameTick();
    size_t live = GdiLiveObjects();

    // The back buffer gives way to the stock bitmap: nothing to draw on, nothing allocated.
    ShowWindow(hWnd, SW_MINIMIZE);
    ResizeSurface(&surface);
    EXPECT_EQ(surface.rcClient.right, 0);
    EXPECT_EQ(surface.rcClient.bottom, 0);
    EXPECT_EQ(GdiLiveObjects(), live - 1);
    for (int i = 0; i < 3; ++i)
        FrameTick();
    EXPECT_EQ(frameCount, 4);
    EXPECT_EQ(GdiLiveObjects(), live - 1);

    // Restored, it draws the frame the count has reached, and no object was lost or left over on the way.
    ShowWindow(hWnd, SW_RESTORE);
    ResizeSurface(&surface);
    EXPECT_EQ(GdiLiveObjects(), live);
    FrameTick();
    FrameTick();
    EXPECT_TRUE(WindowShows(support::ComposeFrame(SyntheticPictures(), 711, 692, 689), "restored"));
}

}  // namespace
}  // namespace compose_test
