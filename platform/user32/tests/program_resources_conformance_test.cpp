// The executable's own resources through the loaders: its pictures as new bitmaps of the display's form
// at each call, its icon and the system's shared, and what is not there as null. The same cases run on
// the platform, with the same resources compiled into the test program.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

struct Stored {
    const unsigned char* data = nullptr;
    DWORD size = 0;
};

Stored Resource(int id)
{
    Stored stored;
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_BITMAP);
    if (found != nullptr) {
        stored.data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
        stored.size = SizeofResource(nullptr, found);
    }
    return stored;
}

// One pixel of a stored bottom-up packed DIB of 24 bits, or of 1 bit with its colour table, read straight
// from the resource's bytes.
COLORREF StoredPixel(const Stored& stored, int width, int height, int bits, int x, int y)
{
    const unsigned char* rows = stored.data + 40 + (bits == 1 ? 8 : 0);
    const unsigned char* row = rows + static_cast<size_t>((width * bits + 31) / 32 * 4) * (height - 1 - y);
    const unsigned char* p = row + 3 * x;
    if (bits == 1)
        p = stored.data + 40 + 4 * ((row[x / 8] >> (7 - x % 8)) & 1);
    return RGB(p[2], p[1], p[0]);
}

TEST(ProgramResources, PicturesLoadAsNewBitmapsOfTheirSizeAndPixels)
{
    struct Case {
        int id, width, height, storedBits, bitsPerPixel;
    } cases[] = {{101, 700, 716, 24, 32}, {102, 700, 716, 1, 1}, {103, 700, 1432, 24, 32}};
    HINSTANCE module = GetModuleHandleA(nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Stored stored = Resource(c.id);
        ASSERT_NE(stored.data, nullptr);
        HBITMAP hbm = LoadBitmapA(module, MAKEINTRESOURCEA(c.id));
        ASSERT_NE(hbm, nullptr);
        BITMAP bm{};
        ASSERT_EQ(GetObjectA(hbm, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmWidth, c.width);
        EXPECT_EQ(bm.bmHeight, c.height);
        EXPECT_EQ(bm.bmBitsPixel, c.bitsPerPixel);
        HBITMAP again = LoadBitmapA(module, MAKEINTRESOURCEA(c.id));
        EXPECT_NE(again, nullptr);
        EXPECT_NE(again, hbm);

        HGDIOBJ old = SelectObject(hdc, hbm);
        for (auto [x, y] : {std::pair{0, 0},
                            {c.width - 1, 0},
                            {c.width / 2, c.height / 2},
                            {0, c.height - 1},
                            {c.width - 1, c.height - 1},
                            {123, 457}})
            EXPECT_EQ(GetPixel(hdc, x, y), StoredPixel(stored, c.width, c.height, c.storedBits, x, y)) << x << "," << y;
        SelectObject(hdc, old);
        EXPECT_TRUE(DeleteObject(hbm));
        EXPECT_TRUE(DeleteObject(again));
    }
    DeleteDC(hdc);
}

TEST(ProgramResources, IconsAndTheArrowAreShared)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HICON own = LoadIconA(module, MAKEINTRESOURCEA(32512));
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_WINLOGO), logo);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(32512)), own);
    EXPECT_NE(own, logo);
}

TEST(ProgramResources, WhatIsNotThereLoadsAsNull)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    EXPECT_EQ(LoadBitmapA(module, MAKEINTRESOURCEA(104)), nullptr);
    EXPECT_EQ(LoadBitmapA(module, "SPRITE"), nullptr);
    EXPECT_EQ(LoadBitmapA(module, MAKEINTRESOURCEA(105)), nullptr) << "the music is no bitmap";
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(32513)), nullptr);
}

}  // namespace
