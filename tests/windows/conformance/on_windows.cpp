// The conformance helpers on the platform (or Wine): bitmap pixels through GetBitmapBits and
// SetBitmapBits, whose rows are padded to 2 bytes, most significant bit leftmost for monochrome.
#include "conformance.h"

#include <vector>

namespace conformance {

namespace {

// Reads a whole bitmap into a buffer and picks pixels from it; a write changes that buffer and
// sends all of it back. Every access thus copies the full bitmap, and Read's expectations limit it
// to 1 or 32 bits per pixel.
struct Rows {
    BITMAP info{};
    std::vector<uint8_t> bytes;
};

Rows Read(HBITMAP hbm)
{
    Rows rows;
    EXPECT_EQ(GetObjectA(hbm, sizeof rows.info, &rows.info), static_cast<int>(sizeof rows.info));
    EXPECT_TRUE(rows.info.bmBitsPixel == 1 || rows.info.bmBitsPixel == 32) << rows.info.bmBitsPixel << " bits";
    // bmWidthBytes includes the row padding: 17 monochrome pixels need 3 bytes but take 4. Rows
    // must be stepped by it, not by the pixel width.
    rows.bytes.resize(static_cast<size_t>(rows.info.bmWidthBytes) * rows.info.bmHeight);
    EXPECT_EQ(GetBitmapBits(hbm, static_cast<LONG>(rows.bytes.size()), rows.bytes.data()),
              static_cast<LONG>(rows.bytes.size()));
    return rows;
}

}  // namespace

bool OnOurLayer()
{
    return false;
}

bool OnWine()
{
    // Wine's ntdll exports this function and Windows' does not. The static keeps the answer after
    // the first call.
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

uint32_t BitmapPixel(HBITMAP hbm, int x, int y)
{
    Rows rows = Read(hbm);
    const uint8_t* row = rows.bytes.data() + static_cast<size_t>(y) * rows.info.bmWidthBytes;
    if (rows.info.bmBitsPixel == 1)
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // The top byte is masked off so that comparisons see only the colour.
    return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF;
}

void SetBitmapPixel(HBITMAP hbm, int x, int y, uint32_t value)
{
    Rows rows = Read(hbm);
    uint8_t* row = rows.bytes.data() + static_cast<size_t>(y) * rows.info.bmWidthBytes;
    if (rows.info.bmBitsPixel == 1) {
        // For x = 10 the mask is 0x80 >> 2 = 0x20, applied to byte 1; the other seven pixels in
        // that byte keep their values.
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = value ? row[x >> 3] | bit : row[x >> 3] & ~bit;
    } else {
        reinterpret_cast<uint32_t*>(row)[x] = value;
    }
    EXPECT_EQ(SetBitmapBits(hbm, static_cast<DWORD>(rows.bytes.size()), rows.bytes.data()),
              static_cast<LONG>(rows.bytes.size()));
}

void UseFastPaths(bool) {}

void ResetHost() {}

}  // namespace conformance
