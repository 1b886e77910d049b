// LoadBitmapA, LoadIconA, LoadCursorA, DestroyIcon and UserIconImage over small resource tables, and the
// program's own icon from the executable.
#include <windows.h>

#include "gdi32/gdi_internal.h"
#include "kernel32/module_resources.h"
#include "formats/icon_image.h"
#include "user32/icons.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using support::Bytes;
using support::PutLe;

// Builds the 40-byte BITMAPINFOHEADER that starts every DIB here, little-endian field by field. No
// size check is made, so the field widths must keep adding up to 40. For icon images the height
// passed in is twice the picture's, because it counts the colour rows and the mask rows together.
Bytes InfoHeader(int width, int height, int bitCount, int colours)
{
    Bytes b;
    PutLe(b, 40, 4);
    PutLe(b, static_cast<uint32_t>(width), 4);
    PutLe(b, static_cast<uint32_t>(height), 4);
    PutLe(b, 1, 2);
    PutLe(b, bitCount, 2);
    // Compression, image size and the two resolutions, all zero: 0 compression means plain
    // uncompressed rows.
    for (int i = 0; i < 4; ++i)
        PutLe(b, 0, 4);
    PutLe(b, colours, 4);
    PutLe(b, 0, 4);
    return b;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A 2x1 24-bit picture: blue, red.
const Bytes kPicture = Concat({InfoHeader(2, 1, 24, 0), {0xFF, 0, 0, 0, 0, 0xFF, 0, 0}});
// A 9x1 black-and-white mask.
const Bytes kMask = Concat({InfoHeader(9, 1, 1, 2), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}, {0b10000000, 0x80, 0, 0}});

// A 2x2 4-bit icon image, colours red and green, its top-left pixel masked out.
const Bytes kIcon4 = Concat({InfoHeader(2, 4, 4, 2),
                             {0, 0, 0xFF, 0, 0, 0xFF, 0, 0},
                             {0x01, 0, 0, 0, 0x10, 0, 0, 0},    // rows bottom-up: (red, green), (green, red)
                             {0x00, 0, 0, 0, 0x80, 0, 0, 0}});  // AND mask bottom-up: top-left set
// A 1x1 32-bit icon image with alpha 0x80.
const Bytes kIcon32 = Concat({InfoHeader(1, 2, 32, 0), {0x10, 0x20, 0x30, 0x80}, {0, 0, 0, 0}});
// The eight-byte PNG signature and four zero bytes, enough to be recognised as PNG but with no DIB
// header to decode.
const Bytes kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0};

// Builds an icon group: a 6-byte header (reserved, type 1 for icons, entry count), then 14 bytes
// per entry ending in the id of the icon image. Three entries therefore take 6 + 3 * 14 = 48
// bytes.
Bytes Group(std::initializer_list<std::tuple<int, int, int, int>> entries)  // width, height, bits, id
{
    Bytes b;
    PutLe(b, 0, 2);
    PutLe(b, 1, 2);
    PutLe(b, static_cast<uint32_t>(entries.size()), 2);
    for (auto [w, h, bits, id] : entries) {
        // Width and height are single bytes, so 256 cannot be stored and is written as 0.
        b.insert(b.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(h), 0, 0});
        PutLe(b, 1, 2);
        PutLe(b, bits, 2);
        // The entry's byte count is a fixed 100, which matches none of the images above, so these
        // tests expect loading to work without a correct value here.
        PutLe(b, 100, 4);
        PutLe(b, id, 2);
    }
    return b;
}

// Id 7 leads to the 1x1 image and id 1 to the 2x2 one, so a wrong choice shows in the decoded
// size.
const Bytes kGroupPicks4 = Group({{16, 16, 32, 7}, {32, 32, 4, 1}, {48, 48, 32, 7}});
const Bytes kGroup32 = Group({{1, 1, 32, 2}});
const Bytes kGroupMissing = Group({{32, 32, 4, 9}});
const Bytes kGroupPng = Group({{32, 32, 32, 3}});
const Bytes kGroupBroken = Group({{32, 32, 4, 1}});

// The entry points into data without copying it, so data must outlive the table. A size below the
// real length makes a truncated resource; the default SIZE_MAX is clamped to the whole length.
ResourceEntry Entry(uint16_t type, uint16_t id, const Bytes& data, size_t size = SIZE_MAX)
{
    return {nullptr, type, id, 1033, data.data(), static_cast<uint32_t>(std::min(size, data.size()))};
}

// Must stay below the byte arrays, since objects at namespace scope in one file are initialised in
// order and the entries take their pointers and sizes. Types 2, 3 and 14 are bitmap, icon image
// and icon group. The group cut to 19 of its 20 bytes loses half of its last id.
const ResourceEntry kEntries[] = {
    Entry(2, 1, kPicture),
    Entry(2, 2, kMask),
    Entry(2, 3, kPicture, 30),  // cut short
    {"WAVE", 0, 4, 1033, kPicture.data(), static_cast<uint32_t>(kPicture.size())},
    Entry(3, 1, kIcon4),
    Entry(3, 2, kIcon32),
    Entry(3, 3, kPng),
    Entry(3, 7, kIcon32),
    Entry(14, 100, kGroupPicks4),
    Entry(14, 101, kGroup32),
    Entry(14, 102, kGroupMissing),
    Entry(14, 103, kGroupPng),
    Entry(14, 104, kGroupBroken, 19),
};
const ResourceTable kTable = {kEntries, std::size(kEntries)};

// Puts the small table in place of the program's resources for one test and restores the previous
// one afterwards. Without the restore, the ProgramIcon test below would search this table instead
// of the executable's.
class ResourceLoading : public ::testing::Test {
protected:
    void SetUp() override { previous_ = SetModuleResources(&kTable); }
    void TearDown() override { SetModuleResources(previous_); }

    HINSTANCE module_ = ModuleInstance();
    const ResourceTable* previous_ = nullptr;
};

// The struct starts zeroed, so a failed GetObjectA gives zeros that fail the comparisons instead
// of stray values.
BITMAP Describe(HBITMAP hbm)
{
    BITMAP bm{};
    GetObjectA(hbm, sizeof bm, &bm);
    return bm;
}

}  // namespace

TEST_F(ResourceLoading, LoadBitmapDecodesIntoANewBitmapEachTime)
{
    HBITMAP picture = LoadBitmapA(module_, MAKEINTRESOURCEA(1));
    ASSERT_NE(picture, nullptr);
    BITMAP bm = Describe(picture);
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    GdiPixels bits;
    ASSERT_TRUE(GdiBitmapBits(picture, bits));
    // Stored bytes run blue, green, red, so FF 00 00 reads as 0x0000FF; the unused top byte is
    // expected to be 0.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(bits.bits)[0], 0x0000FFu);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(bits.bits)[1], 0xFF0000u);

    HBITMAP again = LoadBitmapA(module_, MAKEINTRESOURCEA(1));
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, picture);

    HBITMAP mask = LoadBitmapA(module_, MAKEINTRESOURCEA(2));
    EXPECT_EQ(Describe(mask).bmBitsPixel, 1) << "black and white stays monochrome";

    // Counted while all three bitmaps are alive; a drop of exactly three shows that loading left
    // no extra GDI object behind.
    size_t live = GdiLiveObjects();
    EXPECT_TRUE(DeleteObject(picture));
    EXPECT_TRUE(DeleteObject(again));
    EXPECT_TRUE(DeleteObject(mask));
    EXPECT_EQ(GdiLiveObjects(), live - 3);
}

TEST_F(ResourceLoading, LoadBitmapFailsWithNull)
{
    struct Case {
        const char* name;
        HINSTANCE module;
        LPCSTR id;
    };
    size_t live = GdiLiveObjects();
    // Id 4 does exist, but only under the named type "WAVE", so a lookup that ignored the type
    // would wrongly find it. Id 1 is a good bitmap, so its two cases fail on the module handle
    // alone.
    for (Case c : {Case{"missing", module_, MAKEINTRESOURCEA(9)}, Case{"cut short", module_, MAKEINTRESOURCEA(3)},
                   Case{"another type", module_, MAKEINTRESOURCEA(4)}, Case{"by name", module_, "PICTURE"},
                   Case{"system bitmap", nullptr, MAKEINTRESOURCEA(1)},
                   Case{"another module", reinterpret_cast<HINSTANCE>(0x20000000), MAKEINTRESOURCEA(1)}}) {
        EXPECT_EQ(LoadBitmapA(c.module, c.id), nullptr) << c.name;
    }
    EXPECT_EQ(GdiLiveObjects(), live);
}

TEST_F(ResourceLoading, SystemIconsAndCursorsAreSharedAndHaveNoPixels)
{
    HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
    HICON application = LoadIconA(nullptr, IDI_APPLICATION);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(application, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(logo, application);
    EXPECT_NE(application, arrow) << "the same number names an icon and a cursor";
    EXPECT_EQ(LoadIconA(nullptr, IDI_WINLOGO), logo);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    IconImage image;
    EXPECT_FALSE(UserIconImage(logo, image));
    EXPECT_FALSE(UserIconImage(arrow, image));

    // Id 1 is in the module's table as an icon image, yet a null module must look only among the
    // system's icons.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, "IDI_WINLOGO"), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32600)), nullptr);
    EXPECT_EQ(LoadCursorA(module_, MAKEINTRESOURCEA(1)), nullptr) << "no cursors of the module's own";
}

TEST_F(ResourceLoading, ModuleIconPicksTheImageNearest32AndDecodesIt)
{
    HICON icon = LoadIconA(module_, MAKEINTRESOURCEA(100));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(module_, MAKEINTRESOURCEA(100)), icon);
    IconImage image;
    ASSERT_TRUE(UserIconImage(icon, image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    // The top row is stored last: 0x10 is green, red, and mask 0x80 clears the green. The bottom
    // row, 0x01, is red, green with no mask bit set.
    EXPECT_EQ(image.argb, (std::vector<uint32_t>{0x00000000, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00}))
        << "top-down, transparent where the mask is set";

    ASSERT_TRUE(UserIconImage(LoadIconA(module_, MAKEINTRESOURCEA(101)), image));
    EXPECT_EQ(image.argb, (std::vector<uint32_t>{0x80302010})) << "a 32-bit image keeps its own alpha";
}

TEST_F(ResourceLoading, BrokenModuleIconsGiveNull)
{
    // In turn: no such group, a group naming absent image 9, a PNG image, and a group cut short.
    for (int id : {99, 102, 103, 104})
        EXPECT_EQ(LoadIconA(module_, MAKEINTRESOURCEA(id)), nullptr) << id;
    EXPECT_EQ(LoadIconA(module_, "APP"), nullptr);
}

TEST_F(ResourceLoading, DestroyIconKeepsSharedIconsAndRejectsOtherHandles)
{
    HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
    HICON own = LoadIconA(module_, MAKEINTRESOURCEA(100));
    EXPECT_TRUE(DestroyIcon(logo));
    EXPECT_TRUE(DestroyIcon(own));
    IconImage image;
    EXPECT_TRUE(UserIconImage(own, image)) << "still alive for the class that uses it";
    EXPECT_EQ(LoadIconA(module_, MAKEINTRESOURCEA(100)), own);

    HBITMAP bitmap = LoadBitmapA(module_, MAKEINTRESOURCEA(1));
    EXPECT_FALSE(DestroyIcon(nullptr));
    EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(bitmap)));
    EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(static_cast<uintptr_t>(0x3FFF0001))));
    EXPECT_FALSE(UserIconImage(reinterpret_cast<HICON>(bitmap), image));
    DeleteObject(bitmap);
}

TEST(IconImage, EveryTruncationIsRejected)
{
    // A 32-bit image may leave its mask out, so one cut inside the mask reads as an image without one.
    const size_t kIcon32Rows = 44;
    for (const Bytes* whole : {&kIcon4, &kIcon32}) {
        // The 32-bit image is cut only below 44 bytes, its 40-byte header plus one 4-byte pixel.
        for (size_t size = 0; size < (whole == &kIcon32 ? kIcon32Rows : whole->size()); ++size) {
            Bytes cut(whole->begin(), whole->begin() + static_cast<long>(size));
            IconImage image;
            EXPECT_FALSE(DecodeIconImage(cut.empty() ? nullptr : cut.data(), cut.size(), image)) << size;
        }
    }
    uint16_t id = 0;
    // At 34 bytes the winning second entry is already complete, but the header still promises
    // three, so the group must be refused.
    for (size_t size = 0; size < kGroupPicks4.size(); ++size)
        EXPECT_FALSE(PickGroupIcon(kGroupPicks4.data(), size, 32, id)) << size;
    EXPECT_TRUE(PickGroupIcon(kGroupPicks4.data(), kGroupPicks4.size(), 32, id));
    EXPECT_EQ(id, 1);
}

TEST(IconImage, PickPrefersTheNearestSizeThenTheMostColours)
{
    struct Case {
        Bytes group;
        uint16_t id;
    };
    // In order: at equal size 8 bits beat 4, and 32 bits at another size do not count; 16 and 48
    // are equally far from 32 and the first, smaller one wins; a stored 0 means 256, so 64 is
    // nearer; a lone entry is taken whatever its size.
    const Case cases[] = {
        {Group({{16, 16, 32, 1}, {32, 32, 4, 2}, {32, 32, 8, 3}, {48, 48, 32, 4}}), 3},
        {Group({{16, 16, 8, 1}, {48, 48, 8, 2}}), 1},
        {Group({{0, 0, 32, 1}, {64, 64, 4, 2}}), 2},
        {Group({{24, 24, 4, 5}}), 5},
    };
    for (const Case& c : cases) {
        uint16_t id = 0;
        EXPECT_TRUE(PickGroupIcon(c.group.data(), c.group.size(), 32, id));
        EXPECT_EQ(id, c.id);
    }
    Bytes empty = Group({});
    Bytes cursorGroup = Group({{32, 32, 4, 1}});
    // Offset 2 is the low byte of the group's type, and 2 marks cursors.
    cursorGroup[2] = 2;
    uint16_t id = 0;
    EXPECT_FALSE(PickGroupIcon(empty.data(), empty.size(), 32, id));
    EXPECT_FALSE(PickGroupIcon(cursorGroup.data(), cursorGroup.size(), 32, id));
}

TEST(ProgramIcon, TheExecutablesIconIsA32By32Image)
{
    HICON icon = LoadIconA(ModuleInstance(), MAKEINTRESOURCEA(32512));
    ASSERT_NE(icon, nullptr);
    IconImage image;
    ASSERT_TRUE(UserIconImage(icon, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    ASSERT_EQ(image.argb.size(), 32u * 32u);
    // The top byte is alpha; at least one opaque pixel rules out an image decoded as wholly
    // transparent.
    EXPECT_TRUE(std::any_of(image.argb.begin(), image.argb.end(), [](uint32_t p) { return p >> 24 == 0xFF; }));
}
