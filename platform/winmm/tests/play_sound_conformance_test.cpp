// PlaySoundA's results for the executable's own music and for what cannot be played. The same cases run
// on the platform, with the same resources compiled into the test program.
#include <windows.h>
#include <mmsystem.h>

#include "conformance.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD kLoop = SND_RESOURCE | SND_ASYNC | SND_LOOP;

TEST(PlaySoundResults, TheMusicStartsAtOnceAndStops)
{
    DWORD start = GetTickCount();
    EXPECT_TRUE(PlaySoundA(MAKEINTRESOURCEA(105), nullptr, kLoop));
    EXPECT_LT(GetTickCount() - start, 1000u) << "asynchronous: it does not wait for the 58-second piece";
    EXPECT_TRUE(PlaySoundA(MAKEINTRESOURCEA(105), nullptr, kLoop)) << "again: the new one replaces it";
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0)) << "stopping when silent";
}

TEST(PlaySoundResults, WhatCannotBeFoundIsFalseAtOnce)
{
    EXPECT_FALSE(PlaySoundA(MAKEINTRESOURCEA(106), nullptr, SND_RESOURCE | SND_NODEFAULT));
    EXPECT_FALSE(PlaySoundA("MUSIC", nullptr, SND_RESOURCE | SND_NODEFAULT));
}

// FALSE, by the documentation, for what does not play; asynchronous playing makes no exception.
TEST(PlaySoundResults, WhatCannotBePlayedIsFalse)
{
    WINE_DEPARTS("with SND_ASYNC PlaySoundA returns TRUE before it looks for the sound");
    struct Case {
        const char* name;
        LPCSTR sound;
        DWORD flags;
    } cases[] = {
        {"missing resource", MAKEINTRESOURCEA(106), kLoop | SND_NODEFAULT},
        {"named resource", "MUSIC", kLoop | SND_NODEFAULT},
        {"a bitmap", MAKEINTRESOURCEA(101), kLoop | SND_NODEFAULT},
        {"missing file", "no such music.wav", SND_FILENAME | SND_ASYNC | SND_NODEFAULT},
    };
    for (const Case& c : cases) {
        bool asynchronous = (c.flags & SND_ASYNC) != 0;
        EXPECT_EQ(PlaySoundA(c.sound, nullptr, c.flags), conformance::OnWine() && asynchronous) << c.name;
    }
    PlaySoundA(nullptr, nullptr, 0);
}

}  // namespace
