// LoadPictures during window creation on the headless host: the pictures from the executable, and the
// messages for missing ones, with a resource table that leaves some out.
#include <windows.h>

#include "host/headless/headless.h"
#include "kernel32/module_resources.h"
#include "media/load_pictures.h"
#include "media/picture_set.h"
#include "support/resources.h"
#include "support/test_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Creates a window whose creation handler loads the pictures, then checks the bitmaps left in the
// global picture set and the error boxes shown on the way. Because loading runs inside
// CreateWindowExA, any box holds up creation until it is answered, so the answers must be
// scheduled before the window is made. The fixture resets the host and the picture set, registers
// the window class, and can hide chosen bitmaps from the module's resources.
const char kClass[] = "Load Pictures Test";
bool g_createReturned = false;

LRESULT CALLBACK Procedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        // As the program's window procedure does: a tick timer first, then the pictures.
        SetTimer(hWnd, 1, 100, nullptr);
        LoadPictures(hWnd, reinterpret_cast<CREATESTRUCTA*>(lParam)->hInstance);
        // Set only after LoadPictures has come back, which shows that a missing picture does not
        // cut the handler short.
        g_createReturned = true;
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

struct Size {
    LONG width, height;
    WORD bitsPerPixel;
    // Equality lets whole sizes be compared in one check, and the stream operator prints a
    // mismatch as 700x716x32.
    bool operator==(const Size&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Size& s)
    {
        return out << s.width << "x" << s.height << "x" << s.bitsPerPixel;
    }
};

// A null handle, or one that no longer names a bitmap, gives all zeros, the same value as kNone.
// That lets one comparison cover both missing and deleted pictures.
Size SizeOf(HBITMAP hbm)
{
    BITMAP bm{};
    if (!hbm || !GetObjectA(hbm, sizeof bm, &bm))
        return {0, 0, 0};
    return {bm.bmWidth, bm.bmHeight, bm.bmBitsPixel};
}

class LoadPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Reset();
        pictures = PictureSet{};
        g_createReturned = false;
        ASSERT_NE(support::RegisterTestClass(kClass, Procedure, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), 0,
                                             ModuleInstance()),
                  0);
    }

    void TearDown() override
    {
        // The window must be destroyed before its class is unregistered, as Windows refuses to
        // remove a class still in use. Clearing the picture set afterwards keeps a later teardown
        // from deleting the same handles again.
        without_.reset();
        if (hWnd_)
            DestroyWindow(hWnd_);
        DeleteObject(pictures.hbmSprite);
        DeleteObject(pictures.hbmMask);
        DeleteObject(pictures.hbmBackground);
        pictures = PictureSet{};
        UnregisterClassA(kClass, ModuleInstance());
    }

    // The executable's resources less the bitmaps named.
    void Without(const std::set<uint16_t>& ids)
    {
        without_.reset();
        without_.emplace(std::vector<uint16_t>(ids.begin(), ids.end()));
    }

    void Create()
    {
        hWnd_ = CreateWindowExA(0, kClass, "pictures", WS_OVERLAPPEDWINDOW, 10, 10, 700, 716, nullptr, nullptr,
                                ModuleInstance(), nullptr);
    }

    std::optional<support::ResourcesWithoutBitmaps> without_;
    HWND hWnd_ = nullptr;
};

// The colour pictures are stored with 24 bits a pixel but are expected as 32-bit bitmaps once
// loaded, while the mask keeps its single bit.
const Size kSprite = {700, 716, 32};
const Size kMask = {700, 716, 1};
const Size kBackground = {700, 1432, 32};
const Size kNone = {0, 0, 0};
const char kSpriteMessage[] = "Can't find the tile bitmap!";
const char kBackgroundMessage[] = "Can't find the tile bitmap2!";

}  // namespace

TEST_F(LoadPicturesTest, MissingPicturesAndTheirMessages)
{
    struct Case {
        const char* name;
        std::set<uint16_t> missing;
        Size sprite, mask, background;
        std::vector<std::string> messages;
    };
    // The mask is the odd one out: when it is missing no message is expected, so with all three
    // gone there are still two boxes.
    const Case cases[] = {
        {"all present", {}, kSprite, kMask, kBackground, {}},
        {"only the mask missing", {102}, kSprite, kNone, kBackground, {}},
        {"sprite and background missing", {101, 103}, kNone, kMask, kNone, {kSpriteMessage, kBackgroundMessage}},
        {"only the sprite missing", {101}, kNone, kMask, kBackground, {kSpriteMessage}},
        {"only the background missing", {103}, kSprite, kMask, kNone, {kBackgroundMessage}},
        {"all missing", {101, 102, 103}, kNone, kNone, kNone, {kSpriteMessage, kBackgroundMessage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh host and class by running the fixture's steps by hand;
        // GoogleTest's own setup precedes the first case and its teardown follows the last.
        TearDown();
        SetUp();
        Without(c.missing);
        // Two answers are scheduled whatever the case expects, enough for the largest number of
        // boxes.
        headless::AnswerDialogAt(250);
        headless::AnswerDialogAt(420);
        Create();

        ASSERT_NE(hWnd_, nullptr) << "start-up goes on";
        EXPECT_TRUE(g_createReturned);
        EXPECT_EQ(SizeOf(pictures.hbmSprite), c.sprite);
        EXPECT_EQ(SizeOf(pictures.hbmMask), c.mask);
        EXPECT_EQ(SizeOf(pictures.hbmBackground), c.background);

        std::vector<headless::DialogInfo> dialogs = headless::Dialogs();
        // An assertion, since the loop uses the same index for the expected messages.
        ASSERT_EQ(dialogs.size(), c.messages.size());
        for (size_t i = 0; i < dialogs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(dialogs[i].text, c.messages[i]);
            EXPECT_EQ(dialogs[i].title, "Error");
            EXPECT_EQ(dialogs[i].owner, headless::NewestWindow()) << "owned by the window being created";
            EXPECT_TRUE(dialogs[i].answered);
        }
        if (dialogs.size() == 2) {
            EXPECT_EQ(dialogs[1].shownAt, dialogs[0].answeredAt) << "the second waits for the first";
        }
        EXPECT_FALSE(headless::Windows().back().visible) << "the boxes come before the window is shown";
        EXPECT_TRUE(headless::Stalls().empty());
    }
}

TEST_F(LoadPicturesTest, EachLoadMakesBitmapsOfItsOwn)
{
    // Creation and teardown twice over, as a program that made its window again would.
    Create();
    // Keeps the old handle values after the set is cleared, so the end of the test can ask whether
    // they still name bitmaps.
    PictureSet first = pictures;
    DeleteObject(pictures.hbmSprite);
    DeleteObject(pictures.hbmMask);
    DeleteObject(pictures.hbmBackground);
    pictures = PictureSet{};
    DestroyWindow(hWnd_);
    Create();
    // The second load must deliver a full sprite even though the first one was deleted, so it
    // cannot be handing out the earlier bitmap.
    EXPECT_EQ(SizeOf(pictures.hbmSprite), kSprite);
    EXPECT_EQ(SizeOf(first.hbmSprite), kNone) << "the first set is gone";
    EXPECT_TRUE(headless::Dialogs().empty());
}
