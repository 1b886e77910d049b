// Icon images as tools save them: what shows of each, and the reason for those the layer cannot show.
#include "formats/icon_image.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using support::Bytes;
using support::PutLe;

// A one-row 32-bit icon image (2 wide unless given): its info header (twice the height), the row as stored,
// then the mask if given.
Bytes Image32(const Bytes& row, const Bytes& mask, uint32_t width = 2)
{
    // The header comes to 40 bytes, the size its first field states: three 4-byte fields, two
    // 2-byte ones and six zeroed 4-byte ones. The height of 2 counts one image row and one mask
    // row.
    Bytes b;
    PutLe(b, 40, 4);
    PutLe(b, width, 4);
    PutLe(b, 2, 4);
    PutLe(b, 1, 2);
    PutLe(b, 32, 2);
    for (int i = 0; i < 6; ++i)
        PutLe(b, 0, 4);
    b.insert(b.end(), row.begin(), row.end());
    b.insert(b.end(), mask.begin(), mask.end());
    return b;
}

}  // namespace

TEST(IconImage, WhatShowsOfEachForm)
{
    // Pixels are stored blue, green, red, alpha, so 10 20 30 80 reads back as 0x80302010. The
    // second pixel's alpha is 0, yet one nonzero alpha in the image is enough for the stored
    // alphas to be used.
    const Bytes alphaRow = {0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60, 0x00};
    const Bytes opaqueRow = {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x00};
    // Mask bits run from the top one down: 0x40 has 01 in its two highest bits, so only the second
    // pixel is masked. The row is padded to 4 bytes.
    const Bytes secondMasked = {0x40, 0, 0, 0};
    struct Case {
        const char* name;
        Bytes image;
        std::vector<uint32_t> argb;
    };
    const Case cases[] = {
        {"alpha and a mask: the alpha", Image32(alphaRow, secondMasked), {0x80302010, 0x00605040}},
        {"alpha, no mask", Image32(alphaRow, {}), {0x80302010, 0x00605040}},
        {"no alpha: the mask", Image32(opaqueRow, secondMasked), {0xFF302010, 0x00000000}},
        {"no alpha, no mask: all shows", Image32(opaqueRow, {}), {0xFF302010, 0xFF605040}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconImage image;
        const char* why = "";
        ASSERT_TRUE(DecodeIconImage(c.image.data(), c.image.size(), image, &why)) << why;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.argb, c.argb);
    }
}

TEST(IconImage, WhatCannotShowSaysWhy)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // One pixel wider than the limit of 1024, with its full colour row present, so that the size
    // is what gets reported.
    Bytes huge = Image32(Bytes(1025 * 4, 0x80), {}, 1025);
    // Two pixels need 8 bytes of colour; only 4 are given.
    Bytes halfRow = Image32({1, 2, 3, 4}, {});
    struct Case {
        const char* name;
        Bytes image;
        const char* reason;
    };
    const Case cases[] = {
        {"PNG-compressed", png, "PNG"},
        {"larger than an icon", huge, "larger than 1024"},
        {"a row cut short", halfRow, "rows and mask run past"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconImage image;
        // Starts null, so the check below proves that the decoder set a reason.
        const char* why = nullptr;
        EXPECT_FALSE(DecodeIconImage(c.image.data(), c.image.size(), image, &why));
        ASSERT_NE(why, nullptr);
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(image.argb.empty());
    }
    EXPECT_TRUE(IsPngIconImage(png.data(), png.size()));
    EXPECT_FALSE(IsPngIconImage(halfRow.data(), halfRow.size()));
}
