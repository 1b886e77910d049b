// What the composition tests share: a window with a given client area on the headless host, full-size
// synthetic pictures whose every pixel says where it came from, and the frame they must make.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "compose/draw_surface.h"
#include "compose/frame_sequencer.h"
#include "gdi32/gdi_internal.h"
#include "host/headless/headless.h"
#include "kernel32/module_resources.h"
#include "media/load_pictures.h"
#include "media/picture_set.h"
#include "support/bitmap.h"
#include "support/frames.h"
#include "support/image.h"
#include "support/test_window.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace compose_test {

const uint32_t kWhite = 0x00FFFFFF;

// A background pixel holds its own row and column, so a frame shows exactly which row it was taken from.
inline uint32_t Background(int x, int y)
{
    return static_cast<uint32_t>(y) << 10 | static_cast<uint32_t>(x);
}

// Row 0 is all outside the figure (mask white, sprite black), so the scroll offset can be read off it.
inline bool MaskBit(int x, int y)
{
    return y == 0 || (x * 7 + y * 13) % 11 >= 4;
}

// Inside the figure a colour of its own; outside, mostly black but not always, so the OR shows everywhere.
inline uint32_t Sprite(int x, int y)
{
    if (y == 0)
        return 0;
    if (!MaskBit(x, y))
        return 0x00A00000 | static_cast<uint32_t>((x * 3 + y) & 0xFFFF);
    return (x + y) % 5 == 0 ? 0x00800001 : 0;
}

inline HBITMAP MakePicture(int width, int height, int bitsPerPixel, const std::function<uint32_t(int, int)>& pixel)
{
    HBITMAP hbm = GdiCreateBitmap(width, height, bitsPerPixel);
    GdiPixels bits{};
    EXPECT_TRUE(GdiBitmapBits(hbm, bits));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits.bits + static_cast<size_t>(y) * bits.pitch;
        for (int x = 0; x < width; ++x) {
            if (bitsPerPixel == 32)
                reinterpret_cast<uint32_t*>(row)[x] = pixel(x, y);
            else if (pixel(x, y))
                row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
    }
    return hbm;
}

// The synthetic pictures as the frame oracle reads them, made once.
inline const support::Pictures& SyntheticPictures()
{
    static const support::Pictures pictures = [] {
        support::Pictures made{support::Image(PICTURE_WIDTH, SPRITE_HEIGHT),
                               support::Image(PICTURE_WIDTH, SPRITE_HEIGHT),
                               support::Image(PICTURE_WIDTH, BACKGROUND_HEIGHT)};
        for (int y = 0; y < BACKGROUND_HEIGHT; ++y) {
            for (int x = 0; x < PICTURE_WIDTH; ++x) {
                made.background.At(x, y) = Background(x, y);
                if (y < SPRITE_HEIGHT) {
                    made.sprite.At(x, y) = Sprite(x, y);
                    made.mask.At(x, y) = MaskBit(x, y) ? kWhite : 0;
                }
            }
        }
        return made;
    }();
    return pictures;
}

class ComposeTest : public ::testing::Test {
protected:
    HWND hWnd = nullptr;
    host::WindowId window = 0;

    void SetUp() override
    {
        surface = DrawSurface{};
        pictures = PictureSet{};
        frameCount = 0;
    }

    void TearDown() override
    {
        if (surface.hdcBack) {
            SelectObject(surface.hdcBack, surface.hbmBackDefault);
            DeleteObject(surface.hbmBack);
            DeleteDC(surface.hdcBack);
            DeleteDC(surface.hdcSource);
        }
        DeleteObject(pictures.hbmSprite);
        DeleteObject(pictures.hbmMask);
        DeleteObject(pictures.hbmBackground);
        if (hWnd)
            DestroyWindow(hWnd);
        surface = DrawSurface{};
        pictures = PictureSet{};
    }

    static LRESULT CALLBACK Procedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }

    // A shown window whose client area is width x height, its surface painted `fill`.
    void OpenWindow(int width, int height, uint32_t fill = 0x00123456)
    {
        static ATOM atom =
            support::RegisterTestClass("Compose Test", Procedure, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ASSERT_NE(atom, 0);
        hWnd = support::CreateTestWindow("Compose Test", width, height);
        ASSERT_NE(hWnd, nullptr);
        window = headless::NewestWindow();
        ShowWindow(hWnd, SW_SHOWNORMAL);
        RECT client{};
        GetClientRect(hWnd, &client);
        ASSERT_EQ(client.right, width);
        ASSERT_EQ(client.bottom, height);
        PaintWindow(fill);
    }

    void PaintWindow(uint32_t fill)
    {
        HBRUSH brush = CreateSolidBrush(RGB(fill >> 16, (fill >> 8) & 0xFF, fill & 0xFF));
        RECT all{0, 0, 100000, 100000};
        FillRect(GetDC(hWnd), &all, brush);
        DeleteObject(brush);
    }

    void MakePictures()
    {
        pictures.hbmSprite = MakePicture(PICTURE_WIDTH, SPRITE_HEIGHT, 32, Sprite);
        pictures.hbmMask = MakePicture(PICTURE_WIDTH, SPRITE_HEIGHT, 1, MaskBit);
        pictures.hbmBackground = MakePicture(PICTURE_WIDTH, BACKGROUND_HEIGHT, 32, Background);
    }

    uint32_t WindowPixel(int x, int y) const
    {
        host::Surface pixels = headless::Pixels(window);
        return pixels.pixels[static_cast<size_t>(y) * (pixels.pitch / 4) + x] & 0x00FFFFFF;
    }

    // The window's pixels exactly as `expected`, by the tests' one image oracle.
    ::testing::AssertionResult WindowShows(const support::Image& expected, const std::string& name) const
    {
        host::Surface pixels = headless::Pixels(window);
        return support::SameImage(
            expected, support::FromPixels(pixels.pixels, pixels.width, pixels.height, pixels.pitch), 0, name);
    }

    ::testing::AssertionResult WindowShows(const std::function<uint32_t(int, int)>& expected,
                                           const std::string& name) const
    {
        host::Surface pixels = headless::Pixels(window);
        support::Image image(pixels.width, pixels.height);
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                image.At(x, y) = expected(x, y);
        return WindowShows(image, name);
    }

    // The window at width x height with the pictures LoadPictures finds in the module's resources, and the
    // back buffer that FrameTick draws on.
    void StartWithModulePictures(int width, int height)
    {
        OpenWindow(width, height);
        LoadPictures(hWnd, ModuleInstance());
        ASSERT_NE(pictures.hbmSprite, nullptr);
        ASSERT_NE(pictures.hbmMask, nullptr);
        ASSERT_NE(pictures.hbmBackground, nullptr);
        InitSurface(&surface, hWnd);
        ResizeSurface(&surface);
    }

    // FrameTick run from the start on to each of `ticks` in turn: at each the window shows the frame that
    // `expected` composes for that tick's offset.
    void ExpectTicksShow(const support::Pictures& expected, std::initializer_list<int> ticks, const std::string& name)
    {
        const host::Surface shown = headless::Pixels(window);
        int done = 0;
        for (int tick : ticks) {
            while (done < tick) {
                FrameTick();
                ++done;
            }
            int srcY = SPRITE_HEIGHT - (tick - 1) % (SPRITE_HEIGHT + 1);
            SCOPED_TRACE(testing::Message() << "tick " << tick << ", offset " << srcY);
            EXPECT_TRUE(WindowShows(support::ComposeFrame(expected, srcY, shown.width, shown.height),
                                    name + "-tick" + std::to_string(tick)));
        }
    }

    // The offset a frame was built from, read off row 0, where the background shows through unchanged.
    int ShownOffset() const { return static_cast<int>(WindowPixel(0, 0) >> 10); }
};

}  // namespace compose_test
