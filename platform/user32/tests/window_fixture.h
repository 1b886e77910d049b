// What the window-system tests share, on our layer and on the platform alike: a class whose procedure logs
// every message the layer sends and hands it on to DefWindowProcA, sequence tables with optional entries,
// and a fresh host per test.
#pragma once

#include "conformance.h"

#include <gtest/gtest.h>
#include "support/test_window.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct Logged {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // GetTickCount when it arrived
};

// One expected message; `optional` ones may be missing, as where the platform itself varies.
struct Expected {
    Expected(UINT m) : message(m) {}  // NOLINT: a bare message number reads best in a table
    UINT message;
    bool optional = false;
    bool checkParams = false;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

inline Expected Opt(UINT message)
{
    Expected expected(message);
    expected.optional = true;
    return expected;
}

inline Expected With(UINT message, WPARAM wParam, LPARAM lParam)
{
    Expected expected(message);
    expected.checkParams = true;
    expected.wParam = wParam;
    expected.lParam = lParam;
    return expected;
}

inline std::vector<Logged>& Log()
{
    static std::vector<Logged> log;
    return log;
}

// A test may take messages over before the default procedure sees them; returning true stops them.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;
inline Handler& TestHandler()
{
    static Handler handler;
    return handler;
}

inline LRESULT CALLBACK LoggingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (conformance::InTheLayersModel(message))
        Log().push_back(Logged{hWnd, message, wParam, lParam, GetTickCount()});
    LRESULT result = 0;
    if (TestHandler() && TestHandler()(hWnd, message, wParam, lParam, result))
        return result;
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

inline std::string MessageName(UINT message)
{
    switch (message) {
#define NAME(m)                                                                                                        \
    case m:                                                                                                            \
        return #m
        NAME(WM_CREATE);
        NAME(WM_DESTROY);
        NAME(WM_MOVE);
        NAME(WM_SIZE);
        NAME(WM_PAINT);
        NAME(WM_CLOSE);
        NAME(WM_QUIT);
        NAME(WM_ERASEBKGND);
        NAME(WM_SHOWWINDOW);
        NAME(WM_NCCREATE);
        NAME(WM_NCDESTROY);
        NAME(WM_NCCALCSIZE);
        NAME(WM_TIMER);
        NAME(WM_USER);
#undef NAME
    default: {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%04X", message);
        return buffer;
    }
    }
}

inline std::string Describe(const std::vector<Logged>& log)
{
    std::string text;
    for (const Logged& entry : log)
        text += MessageName(entry.message) + " ";
    return text;
}

// Checks the log against the table; entries are consumed in order, optional ones may be skipped.
inline ::testing::AssertionResult MatchesSequence(const std::vector<Logged>& log, const std::vector<Expected>& expected)
{
    size_t at = 0;
    for (const Expected& want : expected) {
        bool here = at < log.size() && log[at].message == want.message;
        if (here && want.checkParams && (log[at].wParam != want.wParam || log[at].lParam != want.lParam))
            return ::testing::AssertionFailure()
                   << MessageName(want.message) << " at " << at << " has wParam " << log[at].wParam << ", lParam 0x"
                   << std::hex << log[at].lParam << "; log: " << Describe(log);
        if (here)
            ++at;
        else if (!want.optional)
            return ::testing::AssertionFailure()
                   << "expected " << MessageName(want.message) << " at " << at << "; log: " << Describe(log);
    }
    if (at != log.size())
        return ::testing::AssertionFailure() << "unexpected messages from " << at << "; log: " << Describe(log);
    return ::testing::AssertionSuccess();
}

inline std::vector<Logged> Only(const std::vector<Logged>& log, std::vector<UINT> messages)
{
    std::vector<Logged> kept;
    for (const Logged& entry : log)
        for (UINT message : messages)
            if (entry.message == message)
                kept.push_back(entry);
    return kept;
}

constexpr char kTestClass[] = "Test Class";
constexpr DWORD kOverlapped = WS_OVERLAPPEDWINDOW;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conformance::ResetHost();
        Log().clear();
        TestHandler() = nullptr;
        RegisterTestClass(CS_HREDRAW | CS_VREDRAW, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }

    void TearDown() override
    {
        for (HWND hWnd : windows_)
            if (IsWindow(hWnd))
                DestroyWindow(hWnd);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        UnregisterClassA(kTestClass, nullptr);
        TestHandler() = nullptr;
        std::vector<std::string> stalls = conformance::HostStalls();
        EXPECT_TRUE(stalls.empty()) << stalls.front();
    }

    void RegisterTestClass(UINT style, HBRUSH brush)
    {
        ASSERT_NE(support::RegisterTestClass(kTestClass, LoggingProc, brush, style), 0);
    }

    HWND Create(int width = 700, int height = 716, DWORD style = kOverlapped, const char* title = "test")
    {
        HWND hWnd =
            CreateWindowExA(0, kTestClass, title, style, 10, 10, width, height, nullptr, nullptr, nullptr, nullptr);
        windows_.push_back(hWnd);
        return hWnd;
    }

    // Runs the thread's loop until the quit message, as WinMain does; its wParam.
    static WPARAM RunLoop()
    {
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return msg.wParam;
    }

    // Dispatches what is there now, without waiting.
    static void Drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    std::vector<HWND> windows_;
};
