// Every truncation point of each of the executable's stored resources is rejected by the layer's loaders,
// and the whole resource is accepted. The first few kilobytes are cut into copies of exactly that size,
// so a read past the end shows under the address sanitizer; past them the parsers read no pixels or
// samples before checking the size, and the resource itself is passed with a shorter size.
#include <windows.h>

#include "formats/dib_decode.h"
#include "gdi32/gdi_internal.h"
#include "kernel32/module_resources.h"
#include "formats/icon_image.h"
#include "formats/wave_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr size_t kCopied = 4096;

struct Stored {
    const unsigned char* data;
    size_t size;
};

Stored Find(LPCSTR name, LPCSTR type)
{
    HRSRC hrsrc = FindResourceA(nullptr, name, type);
    if (!hrsrc)
        return {nullptr, 0};
    return {static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, hrsrc))),
            SizeofResource(nullptr, hrsrc)};
}

// Calls `accepts` with every prefix of the resource; the first one accepted, or `size` when only the whole is.
size_t FirstAccepted(Stored stored, const std::function<bool(const unsigned char*, size_t)>& accepts)
{
    for (size_t size = 0; size < stored.size; ++size) {
        bool accepted;
        if (size <= kCopied) {
            std::vector<unsigned char> cut(stored.data, stored.data + size);
            accepted = accepts(cut.empty() ? nullptr : cut.data(), size);
        } else {
            accepted = accepts(stored.data, size);
        }
        if (accepted)
            return size;
    }
    return accepts(stored.data, stored.size) ? stored.size : SIZE_MAX;
}

bool DecodesToBitmap(const unsigned char* data, size_t size)
{
    HBITMAP hbm = GdiBitmapFromPackedDib(data, size);
    DeleteObject(hbm);
    return hbm != nullptr;
}

}  // namespace

TEST(StoredResources, EveryTruncationIsRejected)
{
    struct Case {
        const char* name;
        LPCSTR id;
        LPCSTR type;
        std::function<bool(const unsigned char*, size_t)> accepts;
    };
    const Case cases[] = {
        {"sprite 101", MAKEINTRESOURCEA(101), RT_BITMAP, DecodesToBitmap},
        {"mask 102", MAKEINTRESOURCEA(102), RT_BITMAP, DecodesToBitmap},
        {"background 103", MAKEINTRESOURCEA(103), RT_BITMAP, DecodesToBitmap},
        {"music 105", MAKEINTRESOURCEA(105), "WAVE",
         [](const unsigned char* data, size_t size) {
             WaveFormat wave;
             return ParseWave(data, size, wave);
         }},
        {"icon group 32512", MAKEINTRESOURCEA(32512), RT_GROUP_ICON,
         [](const unsigned char* data, size_t size) {
             uint16_t id;
             return PickGroupIcon(data, size, 32, id);
         }},
        {"icon image 1", MAKEINTRESOURCEA(1), RT_ICON,
         [](const unsigned char* data, size_t size) {
             IconImage image;
             return DecodeIconImage(data, size, image);
         }},
    };
    size_t live = GdiLiveObjects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stored stored = Find(c.id, c.type);
        ASSERT_NE(stored.data, nullptr);
        EXPECT_EQ(FirstAccepted(stored, c.accepts), stored.size);
    }
    EXPECT_EQ(GdiLiveObjects(), live);
}
