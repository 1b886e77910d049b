// The fast raster paths against the generic one: seeded random operations over random forms, colours,
// rectangles and clips must leave every destination byte the same either way.
#include "gdi_fixture.h"

#include "gdi32/raster.h"

#include <cstring>
#include <string>

namespace {

// A colour destination may also be a window surface whose rows are longer than its pixels, in XRGB or in a
// canvas's byte order.
struct PaddedSurface {
    std::vector<uint32_t> pixels;
    int width, height, pitch;
    bool rgba = false;
    static GdiPixels Fetch(void* context)
    {
        auto* self = static_cast<PaddedSurface*>(context);
        return {
            reinterpret_cast<uint8_t*>(self->pixels.data()), self->width, self->height, self->pitch, 32, self->rgba};
    }
};

void FillRandom(uint8_t* bits, size_t bytes, int bitsPerPixel, Random& random)
{
    // Colour pixels come from a small palette now and then, so that colour-to-monochrome finds equal ones.
    bool palette = bitsPerPixel == 32 && random.Next() % 2;
    for (size_t i = 0; i < bytes; i += 4) {
        uint32_t value = palette ? 0x00010101u * (random.Next() % 3) : random.Next();
        std::memcpy(bits + i, &value, 4);
    }
}

// Everything one iteration draws, chosen before either run so that both runs draw the same.
struct Iteration {
    int dstBits, srcBits;
    bool surface;
    bool rgba;  // the surfaces, the destination's and the one shown on, in a canvas's byte order
    int dw, dh, sw, sh, pitch;
    uint64_t srcSeed, dstSeed;
    COLORREF srcBk, text, bk, brush;
    // A fill of the whole bitmap first, which the fast run keeps as a value: on the destination, the source,
    // or neither (0).
    DWORD dstFill, srcFill;
    COLORREF fillBrush;
    // One to three operations in a row on the destination.
    int operations;
    DWORD rop[3];
    int x[3], y[3], w[3], h[3], sx[3], sy[3];
    // Then, sometimes, the destination copied onto a window surface (which the fast run may build straight
    // from layers it kept).
    bool shown;
    int showX, showY, showW, showH, showSrcX, showSrcY;
};

Iteration Choose(Random& random)
{
    const DWORD fastOnes[] = {SRCCOPY, SRCAND, SRCPAINT, PATCOPY};
    // Operations that read neither source nor destination: PATCOPY, BLACKNESS, WHITENESS, NOTPATCOPY.
    const DWORD fills[] = {PATCOPY, BLACKNESS, WHITENESS, 0x000F0001};
    Iteration it{};
    it.dstBits = random.Next() % 4 ? 32 : 1;
    it.srcBits = random.Next() % 2 ? 32 : 1;
    it.surface = it.dstBits == 32 && random.Next() % 3 == 0;
    it.rgba = random.Next() % 3 == 0;
    it.dw = random.Between(1, 70);
    it.dh = random.Between(1, 12);
    it.sw = random.Between(1, 70);
    it.sh = random.Between(1, 12);
    it.pitch = (it.dw + random.Between(0, 3)) * 4;
    it.srcSeed = random.Next() | 1;
    it.dstSeed = random.Next() | 1;
    it.srcBk = GdiColorFromPixel(0x00010101u * (random.Next() % 3));
    it.text = random.Next() & 0xFFFFFF;
    it.bk = random.Next() & 0xFFFFFF;
    it.brush = random.Next() & 0xFFFFFF;
    it.dstFill = !it.surface && random.Next() % 3 == 0 ? fills[random.Next() % 4] : 0;
    it.srcFill = random.Next() % 6 == 0 ? fills[random.Next() % 4] : 0;
    it.fillBrush = random.Next() % 2 ? GdiColorFromPixel(0x00010101u * (random.Next() % 3)) : random.Next() & 0xFFFFFF;
    it.operations = random.Next() % 4 ? 1 : 2;
    // Layers, as a frame is built: whole-bitmap operations from a source at least as large, the first one
    // not reading the destination.
    bool layered = random.Next() % 4 == 0;
    if (layered) {
        it.sw = it.dw + random.Between(0, 3);
        it.sh = it.dh + random.Between(0, 3);
        it.operations = random.Between(1, 3);
    }
    for (int i = 0; i < it.operations; ++i) {
        it.rop[i] = random.Next() % 8 ? fastOnes[random.Next() % 4] : (random.Next() & 0xFF) << 16;
        if (layered) {
            const DWORD firsts[] = {SRCCOPY, 0x00330008 /* NOT source */, 0x00F30000 /* pattern OR NOT source */};
            if (i == 0)
                it.rop[0] = firsts[random.Next() % 3];
            it.x[i] = it.y[i] = 0;
            it.w[i] = it.dw + random.Between(0, 2);  // past the edges: clipped to the whole
            it.h[i] = it.dh + random.Between(0, 2);
            it.sx[i] = random.Between(0, it.sw - it.dw);
            it.sy[i] = random.Between(0, it.sh - it.dh);
        } else if (random.Next() % 5 == 0) {  // whole rows, where the copy may run as one block
            it.x[i] = it.y[i] = it.sx[i] = it.sy[i] = 0;
            it.w[i] = it.dw;
            it.h[i] = it.dh;
        } else {
            it.x[i] = random.Between(-20, it.dw + 5);
            it.y[i] = random.Between(-6, it.dh + 3);
            it.w[i] = random.Between(-30, 90);
            it.h[i] = random.Between(-8, 20);
            it.sx[i] = random.Between(-20, it.sw + 5);
            it.sy[i] = random.Between(-6, it.sh + 3);
        }
    }
    it.shown = random.Next() % 3 == 0;
    it.showX = random.Between(-3, 8);
    it.showY = random.Between(-3, 8);
    it.showW = random.Between(1, it.dw + 4);
    it.showH = random.Between(1, it.dh + 4);
    it.showSrcX = random.Between(-2, it.dw);
    it.showSrcY = random.Between(-2, it.dh);
    return it;
}

// Paints the whole of the DC's bitmap with one of the fills.
void FillWhole(HDC hdc, int width, int height, DWORD rop, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(hdc, brush);
    PatBlt(hdc, 0, 0, width, height, rop);
    SelectObject(hdc, old);
    DeleteObject(brush);
}

struct Outcome {
    std::vector<uint8_t> destination, source, shown;
    std::vector<BOOL> results;
    bool changed = false;
};

Outcome Draw(const Iteration& it, bool fast)
{
    GdiSetFastPaths(fast);
    Outcome out;
    Canvas src(it.sw, it.sh, it.srcBits);
    Random srcRandom{it.srcSeed};
    FillRandom(Bits(src).bits, static_cast<size_t>(Bits(src).pitch) * it.sh, it.srcBits, srcRandom);
    SetBkColor(src.hdc, it.srcBk);
    if (it.srcFill)
        FillWhole(src.hdc, it.sw, it.sh, it.srcFill, it.fillBrush);

    Canvas dstBitmap(it.dw, it.dh, it.dstBits);
    PaddedSurface padded{{}, it.dw, it.dh, it.pitch, it.rgba};
    padded.pixels.resize(static_cast<size_t>(padded.pitch / 4) * it.dh);
    HDC window = GdiCreateSurfaceDC(PaddedSurface::Fetch, nullptr, &padded);
    HDC hdc = it.surface ? window : dstBitmap.hdc;
    auto destination = [&] {
        uint8_t* bits = it.surface ? reinterpret_cast<uint8_t*>(padded.pixels.data()) : Bits(dstBitmap).bits;
        size_t bytes = it.surface ? padded.pixels.size() * 4 : static_cast<size_t>(Bits(dstBitmap).pitch) * it.dh;
        return std::vector<uint8_t>(bits, bits + bytes);
    };
    Random dstRandom{it.dstSeed};
    std::vector<uint8_t> before = destination();
    FillRandom(it.surface ? reinterpret_cast<uint8_t*>(padded.pixels.data()) : Bits(dstBitmap).bits, before.size(),
               it.dstBits, dstRandom);
    if (it.dstFill)
        FillWhole(hdc, it.dw, it.dh, it.dstFill, it.fillBrush);
    before = destination();

    SetTextColor(hdc, it.text);
    SetBkColor(hdc, it.bk);
    HBRUSH brush = CreateSolidBrush(it.brush);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    for (int i = 0; i < it.operations; ++i)
        out.results.push_back(BitBlt(hdc, it.x[i], it.y[i], it.w[i], it.h[i], src.hdc, it.sx[i], it.sy[i], it.rop[i]));
    if (it.shown) {
        PaddedSurface shown{std::vector<uint32_t>(80 * 24, 0x00C0FFEE), 77, 24, 80 * 4, it.rgba};
        HDC shownDc = GdiCreateSurfaceDC(PaddedSurface::Fetch, nullptr, &shown);
        out.results.push_back(
            BitBlt(shownDc, it.showX, it.showY, it.showW, it.showH, hdc, it.showSrcX, it.showSrcY, SRCCOPY));
        GdiDeleteSurfaceDC(shownDc);
        out.shown.assign(reinterpret_cast<uint8_t*>(shown.pixels.data()),
                         reinterpret_cast<uint8_t*>(shown.pixels.data() + shown.pixels.size()));
    }
    out.destination = destination();
    out.changed = out.destination != before;
    GdiPixels srcBits = Bits(src);
    out.source.assign(srcBits.bits, srcBits.bits + static_cast<size_t>(srcBits.pitch) * it.sh);

    SelectObject(hdc, oldBrush);
    DeleteObject(brush);
    GdiDeleteSurfaceDC(window);
    GdiSetFastPaths(true);
    return out;
}

TEST(GdiRasterPaths, FastPathsEqualTheGenericPath)
{
    Random random{0x9E3779B97F4A7C15ULL};
    int fastRuns = 0, deferredRuns = 0, layeredRuns = 0;
    for (int iteration = 0; iteration < 6000; ++iteration) {
        Iteration it = Choose(random);
        Outcome fast = Draw(it, true);
        Outcome generic = Draw(it, false);

        bool fastOne = it.rop[0] == PATCOPY || it.rop[0] == SRCCOPY || it.rop[0] == SRCAND || it.rop[0] == SRCPAINT;
        fastRuns += it.dstBits == 32 && fastOne && fast.changed;
        deferredRuns += it.dstBits == 32 && (it.dstFill || it.srcFill) && fast.changed;
        layeredRuns += it.dstBits == 32 && !it.surface && it.operations > 1 && it.w[0] >= it.dw && it.shown;
        ASSERT_EQ(fast.results, generic.results);
        ASSERT_TRUE(fast.destination == generic.destination && fast.source == generic.source &&
                    fast.shown == generic.shown)
            << "iteration " << iteration << ": " << it.srcBits << " to " << it.dstBits << " bits"
            << (it.surface ? " (surface)" : "") << (it.rgba ? " (canvas order)" : "") << ", source " << it.sw << "x"
            << it.sh << ", destination " << it.dw << "x" << it.dh << std::hex << ", filled first with " << it.dstFill
            << " / source with " << it.srcFill << ", rop " << it.rop[0] << std::dec << " " << it.w[0] << "x" << it.h[0]
            << " from " << it.sx[0] << "," << it.sy[0] << " to " << it.x[0] << "," << it.y[0] << ", " << it.operations
            << " operations" << (it.shown ? ", shown" : "");
    }
    EXPECT_GT(fastRuns, 1000);     // the comparison really exercised changed pixels
    EXPECT_GT(deferredRuns, 500);  // ... and drawing on or from deferred fills
    EXPECT_GT(layeredRuns, 100);   // ... and layers shown on a surface
}

// A large copy onto a window surface takes its own path (stores that bypass the caches): every alignment of
// its rows must still land exactly, and nothing around them may change.
TEST(GdiRasterPaths, LargeCopiesOntoASurfaceLandExactly)
{
    const struct {
        int x, width, padding;  // destination column, copied width, pixels of padding at each row's end
    } cases[] = {{0, 320, 0}, {1, 319, 3}, {3, 301, 1}, {2, 317, 2}};
    Random random{42};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const int height = 240;  // with the width, past the size from which the copy streams
        Canvas src(c.width, height);
        FillRandom(Bits(src).bits, static_cast<size_t>(Bits(src).pitch) * height, 32, random);
        PaddedSurface padded{{}, c.x + c.width, height, (c.x + c.width + c.padding) * 4};
        padded.pixels.resize(static_cast<size_t>(padded.pitch / 4) * height, 0xDEADBEEF);
        HDC window = GdiCreateSurfaceDC(PaddedSurface::Fetch, nullptr, &padded);
        ASSERT_EQ(BitBlt(window, c.x, 0, c.width, height, src.hdc, 0, 0, SRCCOPY), TRUE);
        GdiDeleteSurfaceDC(window);
        const uint32_t* from = reinterpret_cast<const uint32_t*>(Bits(src).bits);
        size_t wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < padded.pitch / 4; ++x) {
                bool copied = x >= c.x && x < c.x + c.width;
                uint32_t want = copied ? from[static_cast<size_t>(y) * c.width + x - c.x] : 0xDEADBEEF;
                wrong += padded.pixels[static_cast<size_t>(y) * (padded.pitch / 4) + x] != want;
            }
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace
