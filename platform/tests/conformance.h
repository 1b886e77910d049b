// What the layer's tests need beyond the public calls when the same test runs on two implementations: on
// our layer (linked with conformance_on_layer.cpp and the headless host) and on the platform, or Wine
// standing in for it (built with MinGW-w64 against the toolchain's own windows.h, linked with
// conformance_on_windows.cpp).
//
// Where the two differ, a case asserts what each does (branching on OnOurLayer or OnWine) and first says
// why, which any failure then prints: OUR_RULE("why") where the layer keeps a rule of its own (the
// documentation leaves the case open, or the layer departs on purpose), WINE_DEPARTS("how") where Wine
// departs from the platform's documentation. ONLY_OURS("crash") skips a case on the platform, and only
// where it would crash there.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace conformance {

// Which implementation this run is on.
bool OnOurLayer();
bool OnWine();

// One pixel of a bitmap of 1 or 32 bits per pixel, selected or not: colour as 0x00RRGGBB (the unused top
// byte left out on reading), monochrome as 0 or 1.
uint32_t BitmapPixel(HBITMAP hbm, int x, int y);
void SetBitmapPixel(HBITMAP hbm, int x, int y, uint32_t value);

// Our layer's fast raster paths on or off; the platform has one path, so there it changes nothing.
void UseFastPaths(bool enabled);

// A fresh start for a window test: on our layer a new headless host (its clock at 0); on the platform
// nothing is left over from the case before.
void ResetHost();
// What the headless host had to do for a run that would have waited forever; empty on the platform.
std::vector<std::string> HostStalls();

// Whether a message is one the layer sends. The platform sends many more (WM_GETMINMAXINFO,
// WM_WINDOWPOSCHANGING, activation, non-client painting, ...); message logs leave those out.
bool InTheLayersModel(UINT message);

// The user, `ms` from now: presses the close button of `hWnd`; answers the newest open message box of
// this thread with OK. Each happens once, while the thread takes messages.
void CloseAfter(HWND hWnd, int ms);
void AnswerDialogAfter(int ms);
// Runs `action` once, `ms` from now, while the thread takes messages.
void After(int ms, std::function<void()> action);

struct Dialog {
    std::string title;
    std::string text;
};
// The message boxes shown since ResetHost, in order (on the platform: those answered so far).
std::vector<Dialog> Dialogs();

// Lets `ms` pass without taking any message.
void Wait(int ms);
// How many ticks a count of timer messages may be short of or past its nominal value: none on the
// headless host's virtual clock, a few on a real clock on a busy machine.
int TickSlack();

}  // namespace conformance

#define OUR_RULE(why) SCOPED_TRACE(::testing::Message() << "our layer's own rule: " << why)
#define WINE_DEPARTS(how)                                                                                              \
    SCOPED_TRACE(::testing::Message() << "Wine departs from the platform's documentation: " << how)
#define ONLY_OURS(crash)                                                                                               \
    if (!::conformance::OnOurLayer())                                                                                  \
    GTEST_SKIP() << "not run on the platform, where it crashes: " << crash
