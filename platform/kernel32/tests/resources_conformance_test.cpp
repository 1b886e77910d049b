// kernel32 misused: resource lookups that name nothing, handles of the wrong kind, and the thread's last
// error. Found resources are the executable's own (the program's, compiled into the test program on the
// platform too).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Kernel32Resources, LookupsThatNameNothingFindNothing)
{
    HMODULE foreign = reinterpret_cast<HMODULE>(GetStockObject(WHITE_BRUSH));
    struct Case {
        const char* name;
        HMODULE module;
        LPCSTR id;
        LPCSTR type;
    };
    const Case cases[] = {
        {"an id not there", nullptr, MAKEINTRESOURCEA(4242), RT_BITMAP},
        {"an id of another type", nullptr, MAKEINTRESOURCEA(105), RT_BITMAP},
        {"a type not there", nullptr, MAKEINTRESOURCEA(101), "NOSUCHTYPE"},
        {"a name not there", nullptr, "NOSUCHNAME", RT_BITMAP},
        {"a module that is no module", foreign, MAKEINTRESOURCEA(101), RT_BITMAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindResourceA(c.module, c.id, c.type), nullptr);
    }
}

TEST(Kernel32Resources, NullHandlesGiveNothing)
{
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

// String types are compared without regard to case; what is found reads the same through every path.
TEST(Kernel32Resources, AStringTypeIgnoresCaseAndTheResourceReadsWhole)
{
    HRSRC upper = FindResourceA(nullptr, MAKEINTRESOURCEA(105), "WAVE");
    HRSRC lower = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(105), "wave");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    DWORD size = SizeofResource(nullptr, upper);
    EXPECT_EQ(SizeofResource(GetModuleHandleA(nullptr), lower), size);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, upper)));
    ASSERT_NE(bytes, nullptr);
    ASSERT_GT(size, 12u);
    EXPECT_EQ(std::memcmp(bytes, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes + 8, "WAVE", 4), 0);
}

TEST(Kernel32Modules, OnlyTheExecutableIsItsOwnModule)
{
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA("no such module.dll"), nullptr);
}

TEST(Kernel32Errors, TheLastErrorIsWhatWasLastSet)
{
    for (DWORD code : {0u, 87u, 1400u, 0xFFFFFFFFu}) {
        SetLastError(code);
        EXPECT_EQ(GetLastError(), code);
    }
}

}  // namespace
