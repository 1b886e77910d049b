// A back buffer built from whole layers (a copy, a mask ANDed, a figure ORed) keeps the operations until its
// pixels are wanted. Whatever comes next must see exactly what is drawn without them: each case runs with the
// layers kept, with the fast paths alone and on the generic path, and everything it can observe (the
// buffer, its sources, a window surface, the values it reads) must match.
#include "gdi_fixture.h"

#include "gdi32/raster.h"

#include <functional>

namespace {

// Runs each case on a fresh Scene under three switch settings, then compares everything the Scene
// can show as one flat list of values. The setting with the fast paths off is the reference for
// the other two, so a case states no expected pixels of its own. A second test checks one frame
// against computed values, which catches a mistake that all three settings share. The switches
// outlive a Scene, so they are set before it is built and put back after each case.
constexpr int kW = 6, kH = 4;

// The background has two rows more than the buffer, so a frame can start from row 0, 1 or 2 and
// still find kH rows. `back` takes layers over its whole area, `large` those that cover only a
// corner; `other` and `second` have fills of their own, so a pixel left alone can be told from one
// drawn.
struct Scene {
    Canvas background{kW, kH + 2};
    Canvas mask{kW, kH, 1};
    Canvas figure{kW, kH};
    Canvas back{kW, kH};
    TestSurface window{kW + 2, kH + 1, 0x00ABCDEF};
    Canvas other{kW, kH, 32, 0x00123456};
    Canvas second{kW, kH, 32, 0x00654321};
    Canvas large{kW + 3, kH + 2, 32, 0x00777777};
    std::vector<uint32_t> seen;  // values a case reads along the way

    Scene()
    {
        for (int y = 0; y < kH + 2; ++y)
            for (int x = 0; x < kW; ++x) {
                // Distinct for each x and y, so a copy from the wrong row or column shows. The
                // largest, at (5, 5), is 0x0065C625: blue carries into green, but the top byte
                // stays clear.
                background.Set(x, y, 0x00102030u * (x + 1) + 0x00010101u * y);
                if (y < kH) {
                    // Zero on every third diagonal: (0, 0), (2, 1) and (1, 2) clear the background
                    // under an AND, while (1, 0) keeps it.
                    mask.Set(x, y, (x + y) % 3 != 0);
                    // Nonzero only where x and y are both odd, so (1, 1) holds 0x00800100 and an
                    // OR changes nothing at (2, 1).
                    figure.Set(x, y, (x * y) % 2 ? 0x00800000u + 0x100u * x : 0);
                    back.Set(x, y, 0x00777777);
                }
            }
    }

    // One frame's layers, as the program draws them, with the background copied from row `from`; with the
    // fast paths on, they are pending when it returns, so each case starts from there.
    void Build(int from = 1)
    {
        BitBlt(back.hdc, 0, 0, kW, kH, background.hdc, 0, from, SRCCOPY);
        BitBlt(back.hdc, 0, 0, kW + 9, kH + 9, mask.hdc, 0, 0, SRCAND);  // clipped to the whole buffer
        BitBlt(back.hdc, 0, 0, kW, kH, figure.hdc, 0, 0, SRCPAINT);
        // Without this check a case could pass with the layers never kept, comparing direct
        // drawing with itself.
        if (GdiFastPaths() && GdiDeferredLayers()) {
            EXPECT_EQ(GdiPendingBitmap(), HandleValue(back.hbm));
        }
    }
    // The same layers over the top-left of a larger buffer, as at a client size past the pictures'.
    void BuildPart(int from = 1)
    {
        // Sets what the layers do not reach, whatever an earlier frame left. With `from` 1 the
        // copy is 6 x 5 and the mask and figure 6 x 4, so row 4 holds background alone and columns
        // 6 to 8 stay white.
        PatBlt(large.hdc, 0, 0, kW + 3, kH + 2, WHITENESS);
        BitBlt(large.hdc, 0, 0, kW + 3, kH + 2, background.hdc, 0, from, SRCCOPY);  // clipped to kW x (kH + 2 - from)
        BitBlt(large.hdc, 0, 0, kW, kH, mask.hdc, 0, 0, SRCAND);
        BitBlt(large.hdc, 0, 0, kW, kH, figure.hdc, 0, 0, SRCPAINT);
        if (GdiFastPaths() && GdiDeferredLayers()) {
            EXPECT_EQ(GdiPendingBitmap(), HandleValue(large.hbm));
        }
    }
    // The window is 8 x 5, so this takes in two white columns beside the layers as well as the row
    // below the mask and figure.
    void PresentLarge() { BitBlt(window.hdc, 0, 0, kW + 2, kH + 1, large.hdc, 0, 0, SRCCOPY); }
    // At the default place, columns 0 and 7 and row 4 of the window are not touched.
    void Present(int x = 1, int y = 0) { BitBlt(window.hdc, x, y, kW, kH, back.hdc, 0, 0, SRCCOPY); }
    void Whiten()
    {
        // Covers the whole buffer, so none of the layers may be seen in it afterwards, while a
        // frame already shown must stay on the window.
        RECT all{0, 0, kW, kH};
        FillRect(back.hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }

    std::vector<uint32_t> Observed()
    {
        // The order is fixed, so the lists of two runs match index by index. Sources are read as
        // well as targets, which exposes a layer written into the wrong bitmap.
        std::vector<uint32_t> all = seen;
        for (const Canvas* c : {&back, &background, &mask, &figure, &other, &second, &large}) {
            std::vector<uint32_t> pixels = c->All();
            all.insert(all.end(), pixels.begin(), pixels.end());
        }
        all.insert(all.end(), window.pixels.begin(), window.pixels.end());
        return all;
    }
};

// A value that `run` reads along the way has to go into `seen`, or no comparison covers it.
struct Case {
    const char* what;
    std::function<void(Scene&)> run;
};

TEST(GdiDeferredLayers, WhatComesNextSeesWhatTheGenericPathDraws)
{
    const Case cases[] = {
        {"read through GetPixel",
         [](Scene& s) {
             s.Build();
             // The mask is 0 and the figure 0 here, so the answer is black; the background alone
             // would give 0x00326292.
             s.seen.push_back(GetPixel(s.back.hdc, 2, 1));
         }},
        {"shown, then whitened",
         [](Scene& s) {
             s.Build();
             s.Present();
             s.Whiten();
         }},
        {"shown twice, at other places",
         [](Scene& s) {
             s.Build();
             s.Present(2, 1);
             // Takes a part with a source offset, and overlaps the first showing at window pixel
             // (2, 1), so the buffer must still yield its frame after being shown once.
             BitBlt(s.window.hdc, 0, 0, 3, 2, s.back.hdc, 2, 1, SRCCOPY);
         }},
        {"three frames in a row",
         [](Scene& s) {
             for (int from : {2, 1, 0}) {
                 s.Build(from);
                 s.Present(from, 0);
                 s.Whiten();
             }
         }},
        {"only the copy and the mask, then shown",
         [](Scene& s) {
             BitBlt(s.back.hdc, 0, 0, kW, kH, s.background.hdc, 0, 2, SRCCOPY);
             BitBlt(s.back.hdc, 0, 0, kW, kH, s.mask.hdc, 0, 0, SRCAND);
             s.Present();
         }},
        {"a fourth layer",
         [](Scene& s) {
             s.Build();
             // Order counts: at (1, 1) the frame holds 0x00A24362, and the XOR with 0x00800100
             // gives 0x00224262. Done before the OR, it would leave 0x00A24362.
             BitBlt(s.back.hdc, 0, 0, kW, kH, s.figure.hdc, 0, 0, SRCINVERT);
             s.Present();
         }},
        {"its source for a copy onto part of another bitmap",
         [](Scene& s) {
             s.Build();
             // Clipped to 5 x 3 pixels; row 0 and column 0 of `other` keep their fill.
             BitBlt(s.other.hdc, 1, 1, kW, kH, s.back.hdc, 0, 0, SRCCOPY);
         }},
        {"its source for an AND onto the window",
         [](Scene& s) {
             s.Build();
             // Unlike a copy, this needs the window's earlier pixels as well as the finished
             // frame.
             BitBlt(s.window.hdc, 0, 0, kW, kH, s.back.hdc, 0, 0, SRCAND);
         }},
        {"copied onto part of itself",
         [](Scene& s) {
             s.Build();
             // Source and target overlap, so the source must be read before it is overwritten: (2,
             // 2) takes the old 0x00A24362 of (1, 1), not the black that (1, 1) receives from (0,
             // 0).
             BitBlt(s.back.hdc, 1, 1, 3, 2, s.back.hdc, 0, 0, SRCCOPY);
         }},
        {"one pixel set on it",
         [](Scene& s) {
             s.Build();
             SetPixel(s.back.hdc, 3, 2, RGB(1, 2, 3));
             s.Present();
         }},
        {"part of it filled",
         [](Scene& s) {
             s.Build();
             RECT part{1, 1, 3, 3};
             FillRect(s.back.hdc, &part, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
             s.Present();
         }},
        {"a source drawn on afterwards",
         [](Scene& s) {
             s.Build();
             // The frame must show the sources as they were when the layers were drawn, not as
             // they are when it is shown.
             PatBlt(s.background.hdc, 0, 0, kW, kH + 2, BLACKNESS);
             SetPixel(s.figure.hdc, 1, 1, RGB(255, 255, 255));
             s.Present();
         }},
        {"a source changed through its bits",
         [](Scene& s) {
             s.Build();
             // No drawing call announces this change. The mask was 1 here when it was ANDed, so
             // the shown pixel must still be 0x00122232.
             s.mask.Set(0, 1, 0);
             s.Present();
         }},
        {"a source deleted while pending",
         [](Scene& s) {
             HBITMAP extra = GdiCreateBitmap(kW, kH, 32);
             HDC hdc = CreateCompatibleDC(nullptr);
             HGDIOBJ old = SelectObject(hdc, extra);
             PatBlt(hdc, 0, 0, kW, kH, WHITENESS);
             SetPixel(hdc, 2, 2, RGB(9, 9, 9));
             BitBlt(s.back.hdc, 0, 0, kW, kH, hdc, 0, 0, SRCCOPY);
             BitBlt(s.back.hdc, 0, 0, kW, kH, s.mask.hdc, 0, 0, SRCAND);
             // A bitmap cannot be deleted while it is selected into a DC, so it is taken out
             // first. After the deletion the shown frame must still have 0x00090909 at (2, 2),
             // where the mask keeps it.
             SelectObject(hdc, old);
             DeleteDC(hdc);
             EXPECT_EQ(DeleteObject(extra), TRUE);
             s.Present();
         }},
        {"the buffer selected into another DC",
         [](Scene& s) {
             s.Build();
             // A bitmap can be in only one memory DC at a time. The layers must follow the bitmap,
             // not the DC they were drawn through.
             SelectObject(s.back.hdc, s.back.hbmDefault);
             HDC other = CreateCompatibleDC(nullptr);
             HGDIOBJ old = SelectObject(other, s.back.hbm);
             BitBlt(s.window.hdc, 0, 0, kW, kH, other, 0, 0, SRCCOPY);
             s.seen.push_back(GetPixel(other, 1, 1));
             SelectObject(other, old);
             DeleteDC(other);
             SelectObject(s.back.hdc, s.back.hbm);
         }},
        {"layers started on another bitmap from it",
         [](Scene& s) {
             s.Build();
             BitBlt(s.other.hdc, 0, 0, kW, kH, s.back.hdc, 0, 0, SRCCOPY);
             BitBlt(s.other.hdc, 0, 0, kW, kH, s.figure.hdc, 0, 0, SRCPAINT);
             // `other` took its pixels from the buffer before this fill, so it must not turn
             // white.
             s.Whiten();
         }},
        {"layers started on another bitmap from other sources, then both shown",
         [](Scene& s) {
             s.Build();
             // Both bitmaps now have layers to finish, with the background and mask as common
             // sources; starting the second set must not lose the first.
             BitBlt(s.second.hdc, 0, 0, kW, kH, s.background.hdc, 0, 2, SRCCOPY);
             BitBlt(s.second.hdc, 0, 0, kW, kH, s.mask.hdc, 0, 0, SRCAND);
             s.Present();
             BitBlt(s.window.hdc, 2, 1, kW, kH, s.second.hdc, 0, 0, SRCCOPY);
         }},
        {"layers started on another bitmap, then the first whitened",
         [](Scene& s) {
             s.Build();
             BitBlt(s.second.hdc, 0, 0, kW, kH, s.figure.hdc, 0, 0, SRCCOPY);
             // The window must receive white here, and `second` the figure, so the fill may not
             // discard the layers of the wrong bitmap.
             s.Whiten();
             s.Present();
         }},
        {"over part of a larger buffer, shown wider and taller than they reach",
         [](Scene& s) {
             s.BuildPart();
             s.PresentLarge();
         }},
        {"over part of a larger buffer, three frames whitened between",
         [](Scene& s) {
             for (int from : {2, 1, 0}) {
                 s.BuildPart(from);
                 s.PresentLarge();
                 RECT all{0, 0, kW + 3, kH + 2};
                 FillRect(s.large.hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
             }
         }},
        {"a copy inside their area",
         [](Scene& s) {
             s.BuildPart();
             // Only (3, 1) of this piece of the figure is nonzero: (1, 1) becomes 0x00800300 and
             // its three neighbours black, with the layers kept around them.
             BitBlt(s.large.hdc, 1, 1, 2, 2, s.figure.hdc, 3, 1, SRCCOPY);
             s.PresentLarge();
         }},
        {"a copy over all their area starts afresh",
         [](Scene& s) {
             s.BuildPart();
             // `other` is 6 x 4, so the copy replaces the area of the mask and figure; the
             // background row that BuildPart put below it stays.
             BitBlt(s.large.hdc, 0, 0, kW + 1, kH + 1, s.other.hdc, 0, 0, SRCCOPY);
             BitBlt(s.large.hdc, 0, 0, kW, kH, s.mask.hdc, 0, 0, SRCAND);
             s.PresentLarge();
         }},
        {"a layer reaching past their area",
         [](Scene& s) {
             BitBlt(s.large.hdc, 0, 0, kW, kH, s.background.hdc, 0, 2, SRCCOPY);
             // Covers columns 2 to 7 and rows 1 to 4, partly outside the copy. At (7, 2) it meets
             // the original fill: 0x00777777 ^ 0x00800500 is 0x00F77277.
             BitBlt(s.large.hdc, 2, 1, kW, kH, s.figure.hdc, 0, 0, SRCINVERT);
             s.PresentLarge();
         }},
        {"a fill over part of their area",
         [](Scene& s) {
             s.BuildPart();
             RECT part{0, 0, kW, 2};
             FillRect(s.large.hdc, &part, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
             s.PresentLarge();
         }},
        {"shown onto another bitmap, not a surface",
         [](Scene& s) {
             s.BuildPart();
             // Starts at (1, 1), so it takes in white column 6 and row 4, which has background
             // only.
             BitBlt(s.other.hdc, 0, 0, kW, kH, s.large.hdc, 1, 1, SRCCOPY);
         }},
        {"the fast paths turned off while pending",
         [](Scene& s) {
             s.Build();
             // Saved and put back, since the way under test may already have them off.
             bool fast = GdiFastPaths();
             GdiSetFastPaths(false);
             s.Present();
             GdiSetFastPaths(fast);
         }},
        {"the layers turned off while pending",
         [](Scene& s) {
             s.Build();
             bool deferred = GdiDeferredLayers();
             GdiSetDeferredLayers(false);
             // Drawn directly onto a buffer whose layers were kept, so those must come first: (2,
             // 2) goes from 0x00336393 to 0x00B36293.
             BitBlt(s.back.hdc, 1, 1, 2, 2, s.figure.hdc, 0, 0, SRCINVERT);
             GdiSetDeferredLayers(deferred);
             s.Present();
         }},
    };
    // The last way is the reference; Build expects pending layers only when both switches are on.
    const struct {
        bool fast, deferred;
    } ways[] = {{true, true}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> observed[3];
        for (int way = 0; way < 3; ++way) {
            GdiSetFastPaths(ways[way].fast);
            GdiSetDeferredLayers(ways[way].deferred);
            Scene scene;
            c.run(scene);
            observed[way] = scene.Observed();
        }
        // Later tests start with both switches on, whatever this case did.
        GdiSetFastPaths(true);
        GdiSetDeferredLayers(true);
        // Compared as a plain truth value, so a failure prints the case and the way rather than
        // hundreds of pixels.
        EXPECT_TRUE(observed[0] == observed[2]) << "with the layers kept";
        EXPECT_TRUE(observed[1] == observed[2]) << "with the fast paths alone";
    }
}

// The frame itself, against values worked out by hand: (background & mask) | figure on the window.
TEST(GdiDeferredLayers, AShownFrameIsTheLayersCombined)
{
    Scene s;
    s.Build(2);
    s.Present(0, 1);
    s.Whiten();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Row y + 2, because Build started from row 2. At (1, 1) this is 0x00234363, the mask
            // keeps it, and the OR with 0x00800100 gives 0x00A34363.
            uint32_t background = 0x00102030u * (x + 1) + 0x00010101u * (y + 2);
            uint32_t masked = (x + y) % 3 != 0 ? background : 0;  // 1 bits: white, which keeps the pixel
            uint32_t figure = (x * y) % 2 ? 0x00800000u + 0x100u * x : 0;
            ASSERT_EQ(s.window.At(x, y + 1) & 0x00FFFFFF, masked | figure) << x << "," << y;
        }
    // The frame was shown one row down, so row 0 keeps the window's fill.
    EXPECT_EQ(s.window.At(0, 0), 0x00ABCDEFu);
    EXPECT_EQ(s.back.All(), std::vector<uint32_t>(kW * kH, 0x00FFFFFF));
}

}  // namespace
