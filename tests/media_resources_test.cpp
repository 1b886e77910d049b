// The executable's packed resources are the files app.rc names, in their stored forms.
#include "kernel32/module_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadMedia(const char* name)
{
    std::ifstream in(std::string(ZORVA_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives an empty vector when no entry matches the name and type, so a missing resource shows up as
// a failed comparison instead of a null read.
Bytes Resource(LPCSTR name, LPCSTR type)
{
    HRSRC info = FindResourceA(nullptr, name, type);
    if (!info)
        return {};
    auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, info)));
    return Bytes(data, data + SizeofResource(nullptr, info));
}

}  // namespace

TEST(MediaResources, BitmapsAreTheFilesLessTheirFileHeader)
{
    struct Case {
        int id;
        const char* file;
    };
    for (Case c : {Case{101, "sprite.bmp"}, Case{102, "mask.bmp"}, Case{103, "background.bmp"}}) {
        SCOPED_TRACE(c.file);
        Bytes file = ReadMedia(c.file);
        // A file that could not be opened reads as empty, so this stops the test before begin() +
        // 14 would run past the end.
        ASSERT_GT(file.size(), 14u);
        Bytes resource = Resource(MAKEINTRESOURCEA(c.id), RT_BITMAP);
        EXPECT_TRUE(resource == Bytes(file.begin() + 14, file.end()));
    }
}

TEST(MediaResources, MusicIsTheWaveFileWhole)
{
    Bytes file = ReadMedia("music.wav");
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(Resource(MAKEINTRESOURCEA(105), "WAVE") == file);
    // Type names are looked up without regard to case, so both spellings must reach the same
    // bytes.
    EXPECT_TRUE(Resource(MAKEINTRESOURCEA(105), "wave") == file);
}

TEST(MediaResources, IconGroupNamesTheIconFilesImages)
{
    Bytes ico = ReadMedia("icon.ico");
    ASSERT_GE(ico.size(), 6u);
    unsigned count = ico[4] | (ico[5] << 8);
    Bytes group = Resource(MAKEINTRESOURCEA(32512), RT_GROUP_ICON);
    // A group entry is 14 bytes where the file's is 16, because a two-byte image id replaces the
    // four-byte offset; two images would give 6 + 28 = 34 bytes. The exact size also keeps
    // groupEntry inside the vector.
    ASSERT_EQ(group.size(), 6u + 14 * count);
    EXPECT_TRUE(std::equal(group.begin(), group.begin() + 6, ico.begin()));
    for (unsigned i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const unsigned char* fileEntry = &ico[6 + 16 * i];
        const unsigned char* groupEntry = &group[6 + 14 * i];
        EXPECT_EQ(0, std::memcmp(fileEntry, groupEntry, 12)) << "size, colours, planes, bits and byte count";
        unsigned imageId = groupEntry[12] | (groupEntry[13] << 8);
        EXPECT_EQ(imageId, i + 1);
        uint32_t size, offset;
        std::memcpy(&size, fileEntry + 8, 4);
        std::memcpy(&offset, fileEntry + 12, 4);
        // Added in 64 bits, since a 32-bit sum could wrap and pass with an offset far outside the
        // file.
        ASSERT_LE(uint64_t{offset} + size, ico.size());
        EXPECT_TRUE(Resource(MAKEINTRESOURCEA(imageId), RT_ICON) == Bytes(&ico[offset], &ico[offset] + size));
    }
}

TEST(MediaResources, EveryEntryIsUsEnglish)
{
    const ResourceTable* table = ModuleResources();
    ASSERT_NE(table, nullptr);
    // Three bitmaps, the wave, the icon group and one icon image make six.
    EXPECT_EQ(table->count, 6u);
    for (size_t i = 0; i < table->count; ++i)
        EXPECT_EQ(table->entries[i].language, 1033) << i;
}
