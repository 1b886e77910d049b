// The layer's own side of gdi32's objects: its bitmap memory and limits, the window's surface DC, the
// count of live objects, and its own calls on handles that name nothing.
#include "gdi_fixture.h"

#include <climits>

namespace {

TEST(GdiObjects, LayerBitmapsRefuseWhatTheyCannotHold)
{
    EXPECT_EQ(GdiCreateBitmap(0, 5, 32), nullptr);
    EXPECT_EQ(GdiCreateBitmap(5, -5, 1), nullptr);
    EXPECT_EQ(GdiCreateBitmap(5, 5, 24), nullptr);
    EXPECT_EQ(GdiCreateBitmap(INT_MAX, INT_MAX, 1), nullptr);
    // The byte count of 3,600,000,000 still fits an unsigned 32-bit number but exceeds INT_MAX, so
    // the limit is tested below the point where 32 bits wrap.
    EXPECT_EQ(GdiCreateBitmap(30000, 30000, 32), nullptr);  // 3.6 GB

    GdiPixels bits{};
    // A zero size gives the shared stock bitmap, whose memory the layer does not hand out.
    EXPECT_FALSE(GdiBitmapBits(CreateBitmap(0, 0, 1, 1, nullptr), bits));
    HBITMAP hbm = GdiCreateBitmap(33, 2, 1);
    ASSERT_TRUE(GdiBitmapBits(hbm, bits));
    // The layer's rows are aligned to four bytes: 33 bits need 5 bytes, rounded up to 8.
    // GetObjectA's word alignment would give 6, so the two widths must not be mixed.
    EXPECT_EQ(bits.pitch, 8);
    EXPECT_EQ(bits.bits[0], 0);  // black
    DeleteObject(hbm);
}

TEST(GdiObjects, ASurfaceDcMakesColourBitmapsAndHoldsNone)
{
    TestSurface window(4, 4);
    HBITMAP hbm = CreateCompatibleBitmap(window.hdc, 5, 3);
    ASSERT_NE(hbm, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(hbm, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(SelectObject(window.hdc, hbm), nullptr);  // windows hold no bitmaps
    EXPECT_EQ(GetObjectType(window.hdc), static_cast<DWORD>(OBJ_DC));
    // The refusal matters to TestSurface, whose destructor still has to release this DC through
    // GdiDeleteSurfaceDC.
    EXPECT_EQ(DeleteDC(window.hdc), FALSE);  // belongs to whoever made it
    EXPECT_EQ(GetObjectType(window.hdc), static_cast<DWORD>(OBJ_DC));
    EXPECT_EQ(GdiCreateSurfaceDC(nullptr, nullptr, nullptr), nullptr);
    DeleteObject(hbm);
}

TEST(GdiObjects, LayerCallsFailCleanlyOnAHandleThatNamesNothing)
{
    BadHandles bad;
    // Counted after BadHandles is built, so the objects it keeps are part of the baseline.
    size_t live = GdiLiveObjects();
    for (const auto& entry : bad.entries) {
        SCOPED_TRACE(entry.what);
        // This call returns nothing, so a wrong deletion could show only in the live count or the
        // witness checked after the loop.
        GdiDeleteSurfaceDC(AsHandle<HDC>(entry.value));
        GdiPixels bits{};
        EXPECT_FALSE(GdiBitmapBits(AsHandle<HBITMAP>(entry.value), bits));
    }
    EXPECT_EQ(GetObjectType(bad.witness), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(GdiLiveObjects(), live);
}

TEST(GdiObjects, LiveCountFollowsCreationAndDeletion)
{
    size_t base = GdiLiveObjects();
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP hbm = CreateCompatibleBitmap(hdc, 8, 8);
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(GdiLiveObjects(), base + 3);
    GetStockObject(GRAY_BRUSH);
    // Stock objects are not counted, so neither this nor the brush above moves the total, and
    // neither result needs deleting.
    CreateCompatibleBitmap(hdc, 0, 8);  // the stock bitmap
    EXPECT_EQ(GdiLiveObjects(), base + 3);
    DeleteObject(brush);
    DeleteObject(hbm);
    DeleteDC(hdc);
    EXPECT_EQ(GdiLiveObjects(), base);
}

}  // namespace
