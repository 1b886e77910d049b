// The drawing surface's own state: what InitSurface and ResizeSurface make and give back, what the layer
// operations leave selected, and what PresentSurface copies and clears.
#include "compose_fixture.h"

#include <cstring>

namespace compose_test {
namespace {

using ComposeSurface = ComposeTest;

// Finds the bitmap selected in a memory DC by swapping a probe in and taking what SelectObject
// returns. The probe is one bit deep because a monochrome bitmap fits any memory DC.
HGDIOBJ Holding(HDC hdc)
{
    HBITMAP probe = GdiCreateBitmap(1, 1, 1);
    HGDIOBJ held = SelectObject(hdc, probe);
    // The held bitmap goes back before the probe is deleted, since a bitmap still selected in a DC
    // must not be deleted.
    SelectObject(hdc, held);
    DeleteObject(probe);
    return held;
}

BITMAP Describe(HGDIOBJ hbm)
{
    // Zeroed first, so a failed GetObjectA leaves sizes of 0 that the callers' expectations
    // reject.
    BITMAP info{};
    GetObjectA(hbm, sizeof info, &info);
    return info;
}

TEST_F(ComposeSurface, InitSurfaceMakesAWindowSizedBackBufferAndLeavesTheClientAlone)
{
    OpenWindow(692, 689);
    InitSurface(&surface, hWnd);
    EXPECT_EQ(surface.hWnd, hWnd);
    EXPECT_EQ(surface.hdcWindow, GetDC(hWnd));
    EXPECT_EQ(GetObjectType(surface.hdcBack), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetObjectType(surface.hdcSource), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_NE(surface.hdcBack, surface.hdcSource);
    BITMAP back = Describe(surface.hbmBack);
    // Not the 692x689 client area: the back buffer takes that size only in ResizeSurface.
    EXPECT_EQ(back.bmWidth, 700);
    EXPECT_EQ(back.bmHeight, 1432);
    EXPECT_EQ(back.bmBitsPixel, 32);
    EXPECT_EQ(Holding(surface.hdcBack), surface.hbmBack);
    BITMAP original = Describe(surface.hbmBackDefault);
    EXPECT_EQ(original.bmWidth, 1);
    EXPECT_EQ(original.bmBitsPixel, 1);
    EXPECT_EQ(Holding(surface.hdcSource), surface.hbmBackDefault);  // both started with the stock bitmap
    RECT zero{};
    EXPECT_EQ(std::memcmp(&surface.rcClient, &zero, sizeof zero), 0);
    EXPECT_EQ(GetPixel(surface.hdcBack, 699, 1431), RGB(0, 0, 0));  // not cleared
}

TEST_F(ComposeSurface, ResizeSurfaceReplacesTheBackBuffer)
{
    OpenWindow(692, 689);
    InitSurface(&surface, hWnd);
    // Counted with one back buffer alive, so a replacement must leave the count equal and a size
    // without area must leave it one lower.
    size_t live = GdiLiveObjects();
    struct Size {
        // The order matters: 300x0 follows 0x0, so one resize starts with the stock bitmap and
        // ends with it, and 1x1 then has to leave it for a real bitmap.
        int width, height;
    } sizes[] = {{692, 689}, {1280, 1024}, {0, 0}, {300, 0}, {1, 1}, {3000, 2000}, {692, 689}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        HBITMAP old = surface.hbmBack;
        // MoveWindow takes the outer size, so the wanted client size is converted first.
        support::Extent outer = support::OuterSize(size.width, size.height);
        MoveWindow(hWnd, 0, 0, outer.width, outer.height, TRUE);
        ResizeSurface(&surface);
        EXPECT_EQ(surface.rcClient.left, 0);
        EXPECT_EQ(surface.rcClient.top, 0);
        EXPECT_EQ(surface.rcClient.right, size.width);
        EXPECT_EQ(surface.rcClient.bottom, size.height);
        EXPECT_EQ(Holding(surface.hdcBack), surface.hbmBack);
        EXPECT_EQ(Holding(surface.hdcSource), surface.hbmBackDefault);  // still the stock bitmap
        BITMAP back = Describe(surface.hbmBack);
        if (size.width && size.height) {
            EXPECT_EQ(back.bmWidth, size.width);
            EXPECT_EQ(back.bmHeight, size.height);
            EXPECT_EQ(back.bmBitsPixel, 32);
            EXPECT_EQ(GdiLiveObjects(), live);
        } else {
            EXPECT_EQ(surface.hbmBack, surface.hbmBackDefault);  // no area: the stock bitmap
            EXPECT_EQ(GdiLiveObjects(), live - 1);
        }
        // The stock bitmap is skipped: it is never replaced by deletion, and hdcSource still holds
        // it.
        if (old != surface.hbmBackDefault) {
            EXPECT_EQ(GetObjectType(old), 0u);  // the one before was deleted
        }
    }
}

TEST_F(ComposeSurface, LayersPutBackWhatTheSourceHeld)
{
    MakePictures();
    OpenWindow(64, 32);
    InitSurface(&surface, hWnd);
    ResizeSurface(&surface);
    HGDIOBJ held = Holding(surface.hdcSource);
    CopyLayer(&surface, pictures.hbmBackground, 0, 5);
    // Checked after each call, because CopyLayer and OrLayer both write hOldSource while AndLayer
    // has a field of its own.
    EXPECT_EQ(surface.hOldSource, held);
    AndLayer(&surface, pictures.hbmMask, 0);
    EXPECT_EQ(surface.hOldSourceAnd, held);
    OrLayer(&surface, pictures.hbmSprite, 0);
    EXPECT_EQ(surface.hOldSource, held);
    EXPECT_EQ(Holding(surface.hdcSource), held);
    // At (3, 7) the mask is (21 + 91) % 11 = 2, below 4, so the pixel lies inside the figure: the
    // background is masked to black and the sprite gives 0x00A00010. GetPixel returns red in the
    // low byte, hence the conversion through RGB.
    uint32_t expected = support::FramePixel(SyntheticPictures(), 5, 3, 7);
    EXPECT_EQ(GetPixel(surface.hdcBack, 3, 7), RGB(expected >> 16, (expected >> 8) & 0xFF, expected & 0xFF));
    // No picture stays selected, so each can be deleted.
    for (HBITMAP* picture : {&pictures.hbmSprite, &pictures.hbmMask, &pictures.hbmBackground}) {
        EXPECT_EQ(DeleteObject(*picture), TRUE);
        *picture = nullptr;
    }
}

TEST_F(ComposeSurface, PresentCopiesTheBackBufferAndClearsItOnlyWhenAsked)
{
    OpenWindow(40, 30, 0x00123456);
    InitSurface(&surface, hWnd);
    ResizeSurface(&surface);
    HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
    RECT all{0, 0, 40, 30};
    FillRect(surface.hdcBack, &all, brush);
    DeleteObject(brush);

    PresentSurface(&surface, 0);
    EXPECT_TRUE(WindowShows([](int, int) { return 0x00090807u; }, "present-kept"));
    EXPECT_EQ(GetPixel(surface.hdcBack, 39, 29), RGB(9, 8, 7));

    // Repainted so the second presentation must really copy; otherwise the window would still show
    // the first one's pixels.
    PaintWindow(0x00123456);
    PresentSurface(&surface, 1);
    // The window has the old colour while the back buffer is white, so the clearing comes after
    // the copy.
    EXPECT_TRUE(WindowShows([](int, int) { return 0x00090807u; }, "present-cleared"));
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}})
        EXPECT_EQ(GetPixel(surface.hdcBack, x, y), RGB(255, 255, 255));
}

}  // namespace
}  // namespace compose_test
