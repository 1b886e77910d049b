// The conformance helpers on our layer: its own bitmap memory, its fast-path switch, the headless host.
#include "conformance.h"

#include "gdi32/gdi_internal.h"
#include "gdi32/raster.h"
#include "host/headless/headless.h"

namespace conformance {

bool OnOurLayer()
{
    return true;
}

bool OnWine()
{
    return false;
}

uint32_t BitmapPixel(HBITMAP hbm, int x, int y)
{
    GdiPixels bits{};
    EXPECT_TRUE(GdiBitmapBits(hbm, bits));
    const uint8_t* row = bits.bits + y * bits.pitch;
    if (bits.bitsPerPixel == 1)
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF;
}

void SetBitmapPixel(HBITMAP hbm, int x, int y, uint32_t value)
{
    GdiPixels bits{};
    EXPECT_TRUE(GdiBitmapBits(hbm, bits));
    uint8_t* row = bits.bits + y * bits.pitch;
    if (bits.bitsPerPixel == 1) {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = value ? row[x >> 3] | bit : row[x >> 3] & ~bit;
    } else {
        reinterpret_cast<uint32_t*>(row)[x] = value;
    }
}

void UseFastPaths(bool enabled)
{
    GdiSetFastPaths(enabled);
}

void ResetHost()
{
    headless::Reset();
}

std::vector<std::string> HostStalls()
{
    return headless::Stalls();
}

bool InTheLayersModel(UINT)
{
    return true;
}

void CloseAfter(HWND, int ms)
{
    headless::CloseAt(GetTickCount() + static_cast<uint64_t>(ms));
}

void AnswerDialogAfter(int ms)
{
    headless::AnswerDialogAt(GetTickCount() + static_cast<uint64_t>(ms));
}

void After(int ms, std::function<void()> action)
{
    headless::At(GetTickCount() + static_cast<uint64_t>(ms), std::move(action));
}

std::vector<Dialog> Dialogs()
{
    std::vector<Dialog> dialogs;
    for (const headless::DialogInfo& dialog : headless::Dialogs())
        dialogs.push_back(Dialog{dialog.title, dialog.text});
    return dialogs;
}

// The clock moves only while the thread waits: a thread message of our own at the time wanted wakes it,
// and taking only that message leaves every other one where it was.
void Wait(int ms)
{
    constexpr UINT kWake = WM_USER + 0x7F00;
    headless::At(GetTickCount() + static_cast<uint64_t>(ms), [] { PostMessageA(nullptr, kWake, 0, 0); });
    MSG msg;
    GetMessageA(&msg, nullptr, kWake, kWake);
}

int TickSlack()
{
    return 0;
}

}  // namespace conformance
