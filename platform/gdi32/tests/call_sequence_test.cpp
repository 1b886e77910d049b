// Seeded random sequences of the calls a program makes (bitmaps made, selected and deleted; copies, ANDs and
// ORs between memory and window DCs; fills; single pixels read and set; whole bitmaps read and changed
// through their bits; a window surface lost) must leave the same results and pixels whatever gdi32 keeps or
// remembers between calls, and whatever byte order the window's surface has: each sequence runs with
// everything on, with each remembered state off in turn, onto a canvas-ordered surface both fast and
// generic, and on the generic path onto XRGB, which keeps and remembers nothing.
#include "gdi_fixture.h"

#include "gdi32/raster.h"
#include "support/bitmap.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int kCalls = 40;
constexpr int kSequences = 6000;
constexpr int kSlots = 5;
constexpr int kDcs = 3;
constexpr int kWindowW = 9, kWindowH = 7;

struct Mode {
    const char* what;
    bool fast, layers, bitmapFills;
    bool rgbaWindow = false;
};

constexpr Mode kGeneric{"the generic path", false, false, false};
constexpr Mode kModes[] = {
    {"everything on", true, true, true},
    {"the layers off", true, false, true},
    {"the bitmaps' fills off", true, true, false},
    {"everything on, the window in a canvas's order", true, true, true, true},
    {"the generic path, the window in a canvas's order", false, false, false, true},
};

void Use(const Mode& mode)
{
    GdiSetFastPaths(mode.fast);
    GdiSetDeferredLayers(mode.layers);
    GdiSetBitmapFills(mode.bitmapFills);
}

// What one run of a sequence showed: every call's result, then every pixel left.
struct Transcript {
    std::vector<uint32_t> values;
    std::vector<std::string> calls;  // what each value came from, for the message
    bool layered = false;            // layers were pending after some call
    long translucent = 0;            // pixels of a canvas-ordered window left without their opaque byte
};

class World {
public:
    World(uint64_t seed, bool rgbaWindow) : random_{seed}, window_(kWindowW, kWindowH, 0x00ABCDEF, rgbaWindow)
    {
        for (HDC& dc : dcs_)
            dc = CreateCompatibleDC(nullptr);
        for (int i = 0; i < 2; ++i)
            Make(i, true);  // colour pictures with their own content, as loaded ones
    }
    ~World()
    {
        for (int i = 0; i < kDcs; ++i)
            if (defaults_[i])
                SelectObject(dcs_[i], defaults_[i]);
        for (HDC dc : dcs_)
            DeleteDC(dc);
        for (HBITMAP hbm : slots_)
            DeleteObject(hbm);
        for (HBRUSH brush : brushes_)
            DeleteObject(brush);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void Run(Transcript& out)
    {
        for (int call = 0; call < kCalls; ++call) {
            Step(out);
            out.layered |= GdiPendingBitmap() != 0;
        }
        for (int y = 0; y < kWindowH; ++y)
            for (int x = 0; x < kWindowW; ++x)
                Record(out, "the window at the end", window_.At(x, y) & 0x00FFFFFF);
        // A canvas shows nothing of a pixel that is not opaque.
        if (window_.rgba)
            out.translucent =
                std::count_if(window_.pixels.begin(), window_.pixels.end(), [](uint32_t p) { return p >> 24 != 0xFF; });
        for (HBITMAP hbm : slots_)
            if (hbm)
                Record(out, "a bitmap's bits at the end", Hash(hbm));
    }

private:
    void Record(Transcript& out, const std::string& call, uint32_t value)
    {
        out.values.push_back(value);
        out.calls.push_back(call);
    }

    static uint32_t Hash(HBITMAP hbm)
    {
        uint32_t hash = 2166136261u;
        for (uint32_t pixel : support::BitmapImage(hbm).pixels)
            hash = (hash ^ (pixel & 0x00FFFFFF)) * 16777619u;
        return hash;
    }

    int SlotOf(HGDIOBJ h) const
    {
        for (int i = 0; i < kSlots; ++i)
            if (h && h == slots_[i])
                return i;
        return h ? -1 : -2;  // the stock bitmap; nothing
    }

    // A bitmap in slot `i`: a colour picture of random content, or one compatible with a random DC.
    void Make(int i, bool picture)
    {
        const int w = random_.Between(1, 12), h = random_.Between(1, 9);
        if (picture) {
            std::vector<uint32_t> bits(static_cast<size_t>(w) * h);
            for (uint32_t& bit : bits)
                bit = random_.Next() % 3 ? random_.Next() & 0x00FFFFFF : 0x00FFFFFF;
            slots_[i] = CreateBitmap(w, h, 1, 32, bits.data());
            return;
        }
        const bool onWindow = random_.Next() % 2;
        const bool large = random_.Next() % 2;  // as a back buffer: the window's size
        slots_[i] = CreateCompatibleBitmap(onWindow ? window_.hdc : dcs_[random_.Next() % kDcs], large ? kWindowW : w,
                                           large ? kWindowH : h);
    }

    HDC AnyDc(bool& isWindow)
    {
        isWindow = random_.Next() % 4 == 0;
        return isWindow ? window_.hdc : dcs_[random_.Next() % kDcs];
    }

    // Mostly the whole of both sides, as a frame draws; else anywhere, clipped.
    void Rect(int& x, int& y, int& w, int& h)
    {
        if (random_.Next() % 2) {
            x = y = 0;
            w = random_.Between(kWindowW - 3, kWindowW + 3);
            h = random_.Between(kWindowH - 3, kWindowH + 3);
            return;
        }
        x = random_.Between(-3, kWindowW);
        y = random_.Between(-3, kWindowH);
        w = random_.Between(-4, kWindowW + 2);
        h = random_.Between(-4, kWindowH + 2);
    }

    void Step(Transcript& out)
    {
        const uint32_t which = random_.Next() % 16;
        if (which < 1) {  // CreateCompatibleBitmap
            const int i = random_.Next() % kSlots;
            if (!slots_[i]) {
                Make(i, random_.Next() % 4 == 0);
                Record(out, "a bitmap made", slots_[i] != nullptr);
            }
        } else if (which < 4) {  // SelectObject: a bitmap, or the DC's first one back
            const int d = random_.Next() % kDcs;
            const int i = random_.Next() % kSlots;
            HGDIOBJ h = random_.Next() % 4 == 0 ? defaults_[d] : slots_[i];
            if (!h)
                return;
            HGDIOBJ old = SelectObject(dcs_[d], h);
            if (old && !defaults_[d] && SlotOf(old) == -1)
                defaults_[d] = old;
            Record(out, "SelectObject", static_cast<uint32_t>(SlotOf(old)));
        } else if (which < 10) {  // BitBlt
            const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT};
            const DWORD rop = rops[random_.Next() % 3];
            bool dstWindow, srcWindow;
            HDC dst = AnyDc(dstWindow), src = AnyDc(srcWindow);
            int x, y, w, h, sx = random_.Between(-2, 3), sy = random_.Between(-2, 3);
            Rect(x, y, w, h);
            if (random_.Next() % 2)
                sx = sy = 0;
            if (random_.Next() % 4 == 0)
                SetBkColor(src, random_.Next() % 2 ? RGB(255, 255, 255) : random_.Next() & 0xFFFFFF);
            Record(out, "BitBlt", BitBlt(dst, x, y, w, h, src, sx, sy, rop));
        } else if (which < 12) {  // FillRect: the whole, a band across, or anywhere
            bool isWindow;
            HDC dc = AnyDc(isWindow);
            RECT rc{-1, -1, 40, 40};
            const uint32_t shape = random_.Next() % 3;
            if (shape == 1) {
                const int top = random_.Between(-1, kWindowH);
                rc = RECT{random_.Between(-1, 1), top, random_.Between(kWindowW - 2, 40), top + random_.Between(1, 3)};
            } else if (shape == 2) {
                int x, y, w, h;
                Rect(x, y, w, h);
                rc = RECT{x, y, x + w, y + h};
            }
            Record(out, "FillRect", FillRect(dc, &rc, brushes_[random_.Next() % brushes_.size()]));
        } else if (which < 13) {  // DeleteObject: refused while selected
            const int i = random_.Next() % kSlots;
            if (!slots_[i])
                return;
            const BOOL deleted = DeleteObject(slots_[i]);
            if (deleted)
                slots_[i] = nullptr;
            Record(out, "DeleteObject", deleted);
        } else if (which < 15) {  // GetPixel, now and then SetPixel
            bool isWindow;
            HDC dc = AnyDc(isWindow);
            const int x = random_.Between(-1, kWindowW), y = random_.Between(-1, kWindowH);
            if (random_.Next() % 3 == 0)
                Record(out, "SetPixel", SetPixel(dc, x, y, random_.Next() % 2 ? RGB(255, 255, 255) : RGB(1, 2, 3)));
            else
                Record(out, "GetPixel", GetPixel(dc, x, y));
        } else if (random_.Next() % 3) {  // a whole bitmap read through its bits, and one pixel changed
            const int i = random_.Next() % kSlots;
            if (!slots_[i])
                return;
            Record(out, "a bitmap's bits", Hash(slots_[i]));
            GdiPixels bits{};
            if (GdiBitmapBits(slots_[i], bits) && bits.bitsPerPixel == 32)
                reinterpret_cast<uint32_t*>(bits.bits)[random_.Next() % (bits.width * bits.height)] = random_.Next();
        } else {  // the window's surface lost, as at an uncover
            window_.Resize(kWindowW, kWindowH, random_.Next() % 2 ? 0x00FFFFFF : 0x00000000);
        }
    }

    Random random_;
    TestSurface window_;
    std::array<HDC, kDcs> dcs_{};
    std::array<HGDIOBJ, kDcs> defaults_{};
    std::array<HBITMAP, kSlots> slots_{};
    std::array<HBRUSH, 4> brushes_{
        static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
        static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), CreateSolidBrush(RGB(10, 200, 30))};
};

Transcript Play(uint64_t seed, const Mode& mode)
{
    Use(mode);
    Transcript out;
    {
        World world(seed, mode.rgbaWindow);
        world.Run(out);
    }
    Use(kModes[0]);
    return out;
}

TEST(GdiCallSequences, EveryModeGivesTheGenericPathsResults)
{
    const size_t live = GdiLiveObjects();
    int layered = 0;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        const uint64_t seed = 0x51ED5EEDull * (sequence + 1) | 1;
        const Transcript generic = Play(seed, kGeneric);
        for (const Mode& mode : kModes) {
            const Transcript run = Play(seed, mode);
            layered += run.layered && mode.layers;
            size_t at = 0;
            while (at < run.values.size() && at < generic.values.size() && run.values[at] == generic.values[at])
                ++at;
            ASSERT_TRUE(at == run.values.size() && at == generic.values.size())
                << "sequence " << sequence << " with " << mode.what << ": value " << at << " ("
                << (at < generic.values.size() ? generic.calls[at] : "none") << ") is "
                << (at < run.values.size() ? run.values[at] : 0) << ", the generic path's "
                << (at < generic.values.size() ? generic.values[at] : 0);
            ASSERT_EQ(run.translucent, 0) << "sequence " << sequence << " with " << mode.what;
        }
        ASSERT_EQ(GdiLiveObjects(), live) << "sequence " << sequence << " left objects behind";
    }
    EXPECT_GT(layered, kSequences / 4);  // the sequences really built layers and drew through them
}

}  // namespace
