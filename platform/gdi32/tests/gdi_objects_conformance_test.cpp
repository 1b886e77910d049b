// gdi32 objects: creation and its limits, selection, deletion, stock objects, and every call on handles that
// name nothing. The same cases run on the platform; gdi_objects_layer_test.cpp has the
// layer's own.
#include "canvas.h"

#include <climits>

namespace {

// The BITMAP is zeroed first and the check is a non-fatal EXPECT, so when GetObjectA fails the
// caller carries on with zeros, and its own comparisons fail as well.
BITMAP Describe(HGDIOBJ h)
{
    BITMAP info{};
    EXPECT_EQ(GetObjectA(h, sizeof info, &info), static_cast<int>(sizeof info));
    return info;
}

// Finds the shared default bitmap through SelectObject, which returns the object it displaces: a
// fresh memory DC gives up its default when the probe goes in. The caller must not count the
// result as its own, since it is a stock object.
HGDIOBJ StockBitmap()
{
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP probe = CreateBitmap(1, 1, 1, 1, nullptr);
    HGDIOBJ stock = SelectObject(hdc, probe);
    // The default goes back in before the probe is deleted, because a bitmap still selected into a
    // DC may refuse deletion.
    SelectObject(hdc, stock);
    DeleteObject(probe);
    DeleteDC(hdc);
    return stock;
}

TEST(GdiObjects, MemoryDcStartsWithTheStockMonochromeBitmap)
{
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(a);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetObjectType(a), static_cast<DWORD>(OBJ_MEMDC));

    HBITMAP mine = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ defaultA = SelectObject(a, mine);
    // This second bitmap is kept in no variable. Only DC b knows it until the cleanup below
    // selects the default back and deletes what SelectObject returns.
    HGDIOBJ defaultB = SelectObject(b, CreateBitmap(4, 4, 1, 32, nullptr));
    EXPECT_EQ(defaultA, defaultB);  // one stock bitmap, shared
    BITMAP info = Describe(defaultA);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(DeleteObject(defaultA), TRUE);  // stock: not freed
    EXPECT_EQ(GetObjectType(defaultA), static_cast<DWORD>(OBJ_BITMAP));
    // A DC made after the attempted delete still starts with the same handle, so the delete had no
    // effect on later DCs either.
    EXPECT_EQ(StockBitmap(), defaultA);

    // Both DCs get the default back before their bitmaps are deleted. The returned handle also
    // shows that a still held its own bitmap through all the checks.
    EXPECT_EQ(SelectObject(a, defaultA), mine);
    DeleteObject(SelectObject(b, defaultB));
    DeleteObject(mine);
    DeleteDC(a);
    DeleteDC(b);
}

TEST(GdiObjects, StockBrushes)
{
    // Indexed by the stock object number: WHITE_BRUSH is 0 and BLACK_BRUSH is 4, so the order of
    // these five colours must follow the constants.
    const COLORREF colors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                               RGB(0, 0, 0)};
    Canvas canvas(1, 1);
    for (int i = WHITE_BRUSH; i <= NULL_BRUSH; ++i) {
        SCOPED_TRACE(i);
        HGDIOBJ brush = GetStockObject(i);
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(GetStockObject(i), brush);
        EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
        // Deleting a stock object reports success but does nothing. The type check that follows,
        // and the fill further down, show that the brush still works.
        EXPECT_EQ(DeleteObject(brush), TRUE);
        EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
        // The null brush paints nothing and has no entry in colors. Its number is 5, one past the
        // end of the array, so the loop must leave before the fill and the lookup.
        if (i == NULL_BRUSH)
            break;
        RECT all{0, 0, 1, 1};
        EXPECT_EQ(FillRect(canvas.hdc, &all, static_cast<HBRUSH>(brush)), 1);
        EXPECT_EQ(GetPixel(canvas.hdc, 0, 0), colors[i]);
    }
    // One number below the range and one far above it: both must give null and not index outside a
    // table.
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(1000), nullptr);
}

TEST(GdiObjects, TheStockObjectsAreTheBrushes)
{
    OUR_RULE("the layer has stock brushes only; the platform's pens, fonts and palette follow them");
    // NULL_BRUSH + 1 is 6, the first number after the brushes, where the platform keeps its white
    // pen.
    HGDIOBJ whitePen = GetStockObject(NULL_BRUSH + 1);
    if (conformance::OnOurLayer())
        EXPECT_EQ(whitePen, nullptr);
    else
        EXPECT_EQ(GetObjectType(whitePen), 1u);  // OBJ_PEN
}

TEST(GdiObjects, CreateCompatibleBitmapTakesTheDcsDepth)
{
    Canvas colour(2, 2, 32);
    Canvas mono(2, 2, 1);
    // Nothing is ever selected into this DC, so it still holds the 1-bit default. That is why a
    // bitmap compatible with it is monochrome, a common surprise when a DC is used before its
    // bitmap is chosen.
    HDC fresh = CreateCompatibleDC(nullptr);
    HGDIOBJ stock = StockBitmap();
    struct Case {
        const char* what;
        HDC hdc;
        int cx, cy;
        int bits;  // 0: none made
    } cases[] = {
        {"memory DC holding colour", colour.hdc, 5, 3, 32}, {"memory DC holding monochrome", mono.hdc, 5, 3, 1},
        {"memory DC holding its default", fresh, 5, 3, 1},  {"no DC", nullptr, 5, 3, 0},
        {"too large", colour.hdc, 100000, 100000, 0},       {"largest", colour.hdc, INT_MAX, INT_MAX, 0},
    };
    // The refused sizes leave the loop early, which also keeps the row-width formula below away
    // from INT_MAX, where cx * bits would overflow an int.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HBITMAP hbm = CreateCompatibleBitmap(c.hdc, c.cx, c.cy);
        if (!c.bits) {
            EXPECT_EQ(hbm, nullptr);
            continue;
        }
        ASSERT_NE(hbm, nullptr);
        BITMAP info = Describe(hbm);
        EXPECT_EQ(info.bmWidth, c.cx);
        EXPECT_EQ(info.bmHeight, c.cy);
        EXPECT_EQ(info.bmBitsPixel, c.bits);
        // Rows are rounded up to whole 16-bit words. Five pixels of 1 bit give (5 + 15) / 16 * 2 =
        // 2 bytes; five of 32 bits give (160 + 15) / 16 * 2 = 20.
        EXPECT_EQ(info.bmWidthBytes, (c.cx * c.bits + 15) / 16 * 2);
        EXPECT_EQ(DeleteObject(hbm), TRUE);
    }
    // A zero in either dimension yields the stock bitmap, not a failure, even when CreateBitmap is
    // asked for 32 bits. Nothing new is made, so there is nothing to delete.
    for (auto [cx, cy] : {std::pair{0, 3}, {3, 0}, {0, 0}}) {
        EXPECT_EQ(CreateCompatibleBitmap(colour.hdc, cx, cy), stock);
        EXPECT_EQ(CreateBitmap(cx, cy, 1, 32, nullptr), stock);
    }
    DeleteDC(fresh);
}

TEST(GdiObjects, CreateBitmapTakesWordAlignedRows)
{
    // 10 pixels of 1 bit: two bytes a row, the second holding 2 pixels.
    const uint8_t monoRows[] = {0xA5, 0xC0, 0x0F, 0x40};
    HBITMAP mono = CreateBitmap(10, 2, 1, 1, monoRows);
    ASSERT_NE(mono, nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, mono);
    // The high bit of each byte is the leftmost pixel. 0xA5 is 10100101 and the top two bits of
    // 0xC0 are 11, giving 1010010111; the low six bits of 0xC0 are padding. A set bit reads back
    // as white.
    const char* expected[] = {"1010010111", "0000111101"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(GetPixel(hdc, x, y), expected[y][x] == '1' ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;

    // Pixels are 0x00RRGGBB and rows run from the top, so element 1 is (1, 0) and element 2 is (0,
    // 1). GetPixel returns a COLORREF, which keeps red in the low byte, so the expected values are
    // built with RGB.
    const uint32_t colourRows[] = {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0};
    HBITMAP colour = CreateBitmap(2, 2, 1, 32, colourRows);
    // This displaces mono, and restoring old below displaces colour, so by the time of the deletes
    // neither bitmap is selected.
    SelectObject(hdc, colour);
    EXPECT_EQ(GetPixel(hdc, 1, 0), RGB(0x40, 0x50, 0x60));
    EXPECT_EQ(GetPixel(hdc, 0, 1), RGB(0x70, 0x80, 0x90));

    SelectObject(hdc, old);
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteDC(hdc);

    // The pixels would need 65536 * 65536 * 4 bytes, or 16 GiB. The same product in 32 bits wraps
    // to 0, so a size check done in that width would let it through.
    EXPECT_EQ(CreateBitmap(65536, 65536, 1, 32, nullptr), nullptr);
}

TEST(GdiObjects, NegativeSizesAreRefused)
{
    OUR_RULE("the platform documents no negative bitmap size; the layer refuses one, Wine takes its size");
    Canvas colour(2, 2, 32);
    struct Case {
        HBITMAP made;
        int width, height;
    };
    // The bitmaps are made while the table is initialised, before any check runs. The width and
    // height beside each are the positive sizes expected where a negative one is accepted.
    const Case cases[] = {{CreateCompatibleBitmap(colour.hdc, -1, 3), 1, 3},
                          {CreateCompatibleBitmap(colour.hdc, 3, -1), 3, 1},
                          {CreateBitmap(-4, 4, 1, 32, nullptr), 4, 4}};
    for (const Case& c : cases) {
        if (conformance::OnOurLayer()) {
            EXPECT_EQ(c.made, nullptr);
            continue;
        }
        BITMAP info = Describe(c.made);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
        DeleteObject(c.made);
    }
}

TEST(GdiObjects, CreateBitmapTakesOnlyOneOrThirtyTwoBitsInOnePlane)
{
    OUR_RULE("bitmaps are 1 or 32 bits per pixel; the platform makes the other depths too");
    HBITMAP eight = CreateBitmap(4, 4, 1, 8, nullptr);
    if (conformance::OnOurLayer()) {
        EXPECT_EQ(eight, nullptr);
    } else {
        EXPECT_EQ(Describe(eight).bmBitsPixel, 8);
        DeleteObject(eight);
    }
    // Outside the branch on purpose: two planes at 1 bit are refused wherever the test runs.
    EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
}

TEST(GdiObjects, ABitmapLivesInOneDcAtATime)
{
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP hbm = CreateBitmap(3, 3, 1, 32, nullptr);
    HGDIOBJ stock = SelectObject(a, hbm);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(SelectObject(a, hbm), hbm);      // already there: no change
    // The refusal leaves both DCs as they were: a gives hbm back further down, and b still has its
    // default to give when hbm finally goes in.
    EXPECT_EQ(SelectObject(b, hbm), nullptr);  // held by a
    EXPECT_EQ(SelectObject(a, b), nullptr);    // a DC is not selectable

    EXPECT_EQ(SelectObject(a, stock), hbm);
    EXPECT_EQ(SelectObject(b, hbm), stock);  // free again
    // The DC is deleted with hbm still selected. That must release the bitmap, or the delete on
    // the next line would be refused as for any selected object.
    EXPECT_EQ(DeleteDC(b), TRUE);            // lets go of it
    EXPECT_EQ(DeleteObject(hbm), TRUE);
    // The first delete ended the handle, so a second one fails and the handle no longer has a
    // type.
    EXPECT_EQ(DeleteObject(hbm), FALSE);
    EXPECT_EQ(GetObjectType(hbm), 0u);
    DeleteDC(a);
}

TEST(GdiObjects, BrushesSelectAndDeleteLikeBitmaps)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_EQ(GetObjectType(red), static_cast<DWORD>(OBJ_BRUSH));
    // A fresh DC starts with the stock white brush, which is what the first selection displaces.
    // SelectObject tells brushes from bitmaps by the handle's kind, so the DC's bitmap is not
    // touched.
    EXPECT_EQ(SelectObject(hdc, red), GetStockObject(WHITE_BRUSH));
    // Any other brush releases red; a stock one is handy because it needs no cleanup.
    EXPECT_EQ(SelectObject(hdc, GetStockObject(BLACK_BRUSH)), red);
    EXPECT_EQ(DeleteObject(red), TRUE);
    DeleteDC(hdc);
}

// DeleteObject fails, the documentation says, on an object that is selected into a DC.
TEST(GdiObjects, ASelectedObjectIsNotDeleted)
{
    WINE_DEPARTS("DeleteObject of a selected object succeeds, and the object goes when it is deselected");
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP hbm = CreateBitmap(3, 3, 1, 32, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ stock = SelectObject(hdc, hbm);
    HGDIOBJ white = SelectObject(hdc, red);
    // Chosen once for both deletes: Wine accepts them and puts them off, elsewhere they are
    // refused.
    const BOOL whileSelected = conformance::OnWine() ? TRUE : FALSE;
    EXPECT_EQ(DeleteObject(hbm), whileSelected);
    EXPECT_EQ(DeleteObject(red), whileSelected);
    // Deselecting returns the old handle in either case. On Wine this is also the moment the
    // postponed delete takes effect, so the types are read only after both objects are out.
    EXPECT_EQ(SelectObject(hdc, stock), hbm);
    EXPECT_EQ(SelectObject(hdc, white), red);
    if (conformance::OnWine()) {
        EXPECT_EQ(GetObjectType(hbm), 0u);
        EXPECT_EQ(GetObjectType(red), 0u);
    } else {
        // The refused deletes changed nothing, so both objects are still alive here and must be
        // deleted again now that they are free.
        EXPECT_EQ(GetObjectType(hbm), static_cast<DWORD>(OBJ_BITMAP));
        EXPECT_EQ(GetObjectType(red), static_cast<DWORD>(OBJ_BRUSH));
        EXPECT_EQ(DeleteObject(hbm), TRUE);
        EXPECT_EQ(DeleteObject(red), TRUE);
    }
    DeleteDC(hdc);
}

// DeleteObject takes the objects its documentation names; a DC is none of them.
TEST(GdiObjects, DcsAreDeletedOnlyByTheirOwnCall)
{
    WINE_DEPARTS("DeleteObject deletes a DC");
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(DeleteObject(memory), conformance::OnWine() ? TRUE : FALSE);
    // The two results are opposites: where DeleteObject took the DC, DeleteDC finds nothing left.
    // After this line the DC is gone either way, so the last call fails everywhere.
    EXPECT_EQ(DeleteDC(memory), conformance::OnWine() ? FALSE : TRUE);
    EXPECT_EQ(DeleteDC(memory), FALSE);
}

TEST(GdiObjects, GetObjectAWantsRoomForABitmap)
{
    HBITMAP hbm = CreateBitmap(7, 3, 1, 1, nullptr);
    BITMAP info{};
    // A null buffer asks for the size needed, and the count passed with it is ignored.
    EXPECT_EQ(GetObjectA(hbm, 0, nullptr), static_cast<int>(sizeof info));
    // One byte too few returns 0 and writes nothing; the zero width on the next line shows there
    // was no partial copy.
    EXPECT_EQ(GetObjectA(hbm, sizeof info - 1, &info), 0);
    EXPECT_EQ(info.bmWidth, 0);
    info = Describe(hbm);
    EXPECT_EQ(info.bmType, 0);
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(info.bmPlanes, 1);
    // Seven 1-bit pixels fit in one byte, but word alignment makes the row (7 + 15) / 16 * 2 = 2
    // bytes.
    EXPECT_EQ(info.bmWidthBytes, 2);
    EXPECT_EQ(info.bmBits, nullptr);
    DeleteObject(hbm);
}

TEST(GdiObjects, GetObjectADescribesBitmapsOnly)
{
    OUR_RULE("GetObjectA describes bitmaps only; the platform fills a LOGBRUSH for a brush");
    BITMAP info{};
    // The buffer is large enough for either structure, so a 0 here comes from the object's kind
    // and not from lack of room. The 12 is three fields of four bytes, which holds where pointers
    // are 32 bits wide.
    EXPECT_EQ(GetObjectA(GetStockObject(WHITE_BRUSH), sizeof info, &info),
              conformance::OnOurLayer() ? 0 : 12);  // a LOGBRUSH's size
}

TEST(GdiObjects, EveryCallFailsCleanlyOnAHandleThatNamesNothing)
{
    BadHandles bad;
    Canvas canvas(2, 2, 32, 0x123456);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    for (const auto& entry : bad.entries) {
        SCOPED_TRACE(entry.what);
        HDC hdc = AsHandle<HDC>(entry.value);
        HGDIOBJ h = AsHandle<HGDIOBJ>(entry.value);

        EXPECT_EQ(GetObjectType(h), 0u);
        EXPECT_EQ(DeleteObject(h), FALSE);
        EXPECT_EQ(DeleteDC(hdc), FALSE);
        BITMAP info{};
        EXPECT_EQ(GetObjectA(h, sizeof info, &info), 0);

        // Null is a valid argument here, asking for a DC compatible with the screen, so the zero
        // entry would succeed.
        if (entry.value) {
            EXPECT_EQ(CreateCompatibleDC(hdc), nullptr);
        }
        EXPECT_EQ(CreateCompatibleBitmap(hdc, 4, 4), nullptr);
        EXPECT_EQ(SelectObject(hdc, brush), nullptr);
        EXPECT_EQ(SelectObject(canvas.hdc, h), nullptr);  // and the canvas keeps its bitmap
        EXPECT_EQ(SelectObject(hdc, canvas.hbm), nullptr);

        EXPECT_EQ(BitBlt(hdc, 0, 0, 2, 2, canvas.hdc, 0, 0, SRCCOPY), FALSE);
        EXPECT_EQ(BitBlt(canvas.hdc, 0, 0, 2, 2, hdc, 0, 0, SRCCOPY), FALSE);
        // SRCAND combines source and destination, so the bad source is tried with an operation
        // that reads both as well as with a plain copy.
        EXPECT_EQ(BitBlt(canvas.hdc, 0, 0, 2, 2, hdc, 0, 0, SRCAND), FALSE);
        EXPECT_EQ(PatBlt(hdc, 0, 0, 2, 2, PATCOPY), FALSE);
        EXPECT_EQ(GetPixel(hdc, 0, 0), CLR_INVALID);
        EXPECT_EQ(SetPixel(hdc, 0, 0, RGB(9, 9, 9)), CLR_INVALID);
        EXPECT_EQ(SetTextColor(hdc, RGB(9, 9, 9)), CLR_INVALID);
        EXPECT_EQ(SetBkColor(hdc, RGB(9, 9, 9)), CLR_INVALID);
        EXPECT_EQ(GetBkColor(hdc), CLR_INVALID);
    }
    // Misuse reached nothing: the canvas and the witness in the stale handle's slot.
    EXPECT_EQ(canvas.All(), std::vector<uint32_t>(4, 0x123456));
    EXPECT_EQ(GetObjectType(bad.witness), static_cast<DWORD>(OBJ_BITMAP));
    // Swapping the witness in and out proves two things by the returned handles: the canvas still
    // held its own bitmap, and the witness is still selectable.
    EXPECT_EQ(SelectObject(canvas.hdc, bad.witness), canvas.hbm);
    EXPECT_EQ(SelectObject(canvas.hdc, canvas.hbm), bad.witness);
    DeleteObject(brush);
}

// FillRect and GetTextColor fail, by their documentation, where a handle names nothing or the wrong kind.
TEST(GdiObjects, FillRectAndGetTextColorFailOnAHandleThatNamesNothing)
{
    WINE_DEPARTS("FillRect succeeds on such a DC, and paints with the DC's own brush for such a brush or one of "
                 "another kind; "
                 "GetTextColor returns black");
    BadHandles bad;
    Canvas canvas(2, 2, 32, 0x123456);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const bool wine = conformance::OnWine();
    for (const auto& entry : bad.entries) {
        SCOPED_TRACE(entry.what);
        RECT rc{0, 0, 2, 2};
        EXPECT_EQ(FillRect(AsHandle<HDC>(entry.value), &rc, brush), wine ? 1 : 0);
        // The DC is good and only the brush is bad. Where this succeeds it really paints, which is
        // why the pixels expected after the loop differ.
        EXPECT_EQ(FillRect(canvas.hdc, &rc, AsHandle<HBRUSH>(entry.value)), wine ? 1 : 0);
        EXPECT_EQ(GetTextColor(AsHandle<HDC>(entry.value)), wine ? RGB(0, 0, 0) : CLR_INVALID);
    }
    // Wine's fills painted with the canvas's own brush, the stock white one.
    EXPECT_EQ(canvas.All(), std::vector<uint32_t>(4, wine ? 0xFFFFFF : 0x123456));
    // A new canvas is needed because on Wine the loop has already turned the first one white, and
    // another white fill would not show there.
    Canvas other(2, 2, 32, 0x123456);
    RECT rc{0, 0, 2, 2};
    EXPECT_EQ(FillRect(other.hdc, &rc, reinterpret_cast<HBRUSH>(other.hbm)), wine ? 1 : 0);  // not a brush
    EXPECT_EQ(other.All(), std::vector<uint32_t>(4, wine ? 0xFFFFFF : 0x123456));
    DeleteObject(brush);
}

TEST(GdiObjects, FillRectRefusesANullRectangle)
{
    ONLY_OURS("FillRect reads through the null rectangle");
    Canvas canvas(2, 2, 32, 0x00ABCDEF);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(FillRect(canvas.hdc, nullptr, brush), 0);
    EXPECT_EQ(canvas.At(0, 0), 0x00ABCDEFu);
    DeleteObject(brush);
}

TEST(GdiObjects, WrongKindsAreRefused)
{
    Canvas canvas(2, 2, 32, 0x00ABCDEF);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // This handle is alive, unlike the ones in BadHandles, so only a check of the object's kind
    // can refuse it. The pointer goes through uintptr_t before it is narrowed to the 32-bit value
    // AsHandle takes.
    HDC notADc = AsHandle<HDC>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(canvas.hbm)));
    EXPECT_EQ(GetPixel(notADc, 0, 0), CLR_INVALID);
    EXPECT_EQ(BitBlt(notADc, 0, 0, 1, 1, canvas.hdc, 0, 0, SRCCOPY), FALSE);
    EXPECT_EQ(CreateCompatibleDC(notADc), nullptr);
    EXPECT_EQ(DeleteDC(notADc), FALSE);
    EXPECT_EQ(SelectObject(AsHandle<HDC>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(brush))), canvas.hbm),
              nullptr);
    // The canvas's bitmap was passed to DeleteDC and used as a blit target, yet it must still be
    // there with its pixel unchanged.
    EXPECT_EQ(canvas.At(0, 0), 0x00ABCDEFu);
    DeleteObject(brush);
}

}  // namespace
