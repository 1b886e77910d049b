// The layer's surface DC, the window's drawing target: it fetches the pixels at every call, so they may
// move or change size between calls, and reports every call that changed them.
#include "gdi_fixture.h"

namespace {

TEST(GdiSurfaceDc, FetchesAtEveryCallAndReportsChanges)
{
    TestSurface window(4, 3, 0x00FFFFFF);
    Canvas src(2, 2, 32, 0x00112233);
    int fetches = window.fetches;
    EXPECT_EQ(BitBlt(window.hdc, 1, 1, 2, 2, src.hdc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(window.At(1, 1), 0x00112233u);
    EXPECT_EQ(window.At(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(window.drawn, 1);
    EXPECT_GT(window.fetches, fetches);

    // The surface may move and change size between calls.
    window.Resize(6, 5, 0);
    EXPECT_EQ(BitBlt(window.hdc, 4, 3, 2, 2, src.hdc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(window.At(5, 4), 0x00112233u);
    EXPECT_EQ(GetPixel(window.hdc, 5, 4), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(SetPixel(window.hdc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(window.At(0, 0), 0x00010203u);
    EXPECT_EQ(window.drawn, 3);

    // A window DC as a source.
    Canvas dst(2, 1, 32);
    BitBlt(dst.hdc, 0, 0, 2, 1, window.hdc, 4, 4, SRCCOPY);
    EXPECT_EQ(dst.All(), (std::vector<uint32_t>{0x00112233, 0x00112233}));

    // Clipped away: nothing changes and nothing is reported.
    EXPECT_EQ(BitBlt(window.hdc, 6, 0, 2, 2, src.hdc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(window.drawn, 3);

    // Minimised: no pixels at all.
    window.Resize(0, 0);
    EXPECT_EQ(BitBlt(window.hdc, 0, 0, 2, 2, src.hdc, 0, 0, SRCCOPY), TRUE);
    RECT rc{0, 0, 10, 10};
    EXPECT_EQ(FillRect(window.hdc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    EXPECT_EQ(GetPixel(window.hdc, 0, 0), CLR_INVALID);
    EXPECT_EQ(window.drawn, 3);
}

}  // namespace
