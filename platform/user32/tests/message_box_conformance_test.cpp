// MessageBoxA: modal, owned by its window; its nested loop keeps delivering everything, the owner's timer
// ticks included, until the box is answered; its owner cannot be closed meanwhile; a quit message ends it.
// The same cases run on the platform.
#include "window_fixture.h"

namespace {

using MessageBoxLoop = WindowTest;

TEST_F(MessageBoxLoop, TheNestedLoopDeliversTicksUntilTheAnswer)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 100, nullptr);
    PostMessageA(hWnd, WM_USER, 0, 0);
    DWORD start = GetTickCount();
    conformance::AnswerDialogAfter(1050);
    // Creation has already logged messages, while the posted WM_USER is still queued, so after
    // this clear it can only come from the box's own loop.
    Log().clear();
    EXPECT_EQ(MessageBoxA(hWnd, "Something is missing", "Error", MB_OK), IDOK);
    EXPECT_GE(GetTickCount() - start, 1050u);
    std::vector<Logged> ticks = Only(Log(), {WM_TIMER});
    // Ticks fall due at 100, 200 and so on to 1000 ms, ten before the answer at 1050; the eleventh
    // would be due at 1100. The slack allows for late or lost ticks, so it lowers only the lower
    // bound.
    EXPECT_GE(static_cast<int>(ticks.size()), 10 - conformance::TickSlack());
    EXPECT_LE(static_cast<int>(ticks.size()), 10);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front().message, static_cast<UINT>(WM_USER));

    std::vector<conformance::Dialog> dialogs = conformance::Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Error");
    EXPECT_EQ(dialogs[0].text, "Something is missing");
}

TEST_F(MessageBoxLoop, BoxesDuringCreationComeInOrderAndTheWindowLivesOn)
{
    std::vector<int> results;
    TestHandler() = [&](HWND hWnd, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_CREATE) {
            // One timer spans both boxes: the ticks at 100 and 200 fall in the first, those at 300
            // and 400 in the second, which gives the four counted at the end.
            SetTimer(hWnd, 1, 100, nullptr);
            results.push_back(MessageBoxA(hWnd, "first", "Error", MB_OK));
            results.push_back(MessageBoxA(hWnd, "second", nullptr, MB_OK));
        }
        return false;
    };
    // Create does not return until the WM_CREATE handler has had both boxes answered, so the
    // answers are scheduled before it.
    conformance::AnswerDialogAfter(250);
    conformance::AnswerDialogAfter(420);
    HWND hWnd = Create();
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_FALSE((GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE));
    EXPECT_EQ(results, (std::vector<int>{IDOK, IDOK}));
    std::vector<conformance::Dialog> dialogs = conformance::Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].text, "first");
    EXPECT_EQ(dialogs[1].text, "second");
    EXPECT_EQ(dialogs[1].title, "Error") << "the platform's caption when none is given";
    int ticks = static_cast<int>(Only(Log(), {WM_TIMER}).size());
    EXPECT_GE(ticks, 4 - conformance::TickSlack());
    EXPECT_LE(ticks, 4);
}

TEST_F(MessageBoxLoop, TheOwnerCannotBeClosedWhileItsBoxIsOpen)
{
    HWND hWnd = Create();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    conformance::CloseAfter(hWnd, 100);
    conformance::AnswerDialogAfter(200);
    // The close comes at 100, while the box is open, and the answer at 200 lets the call return.
    MessageBoxA(hWnd, "wait", "Error", MB_OK);
    EXPECT_TRUE(IsWindow(hWnd));
    EXPECT_TRUE(Only(Log(), {WM_CLOSE}).empty());
}

TEST_F(MessageBoxLoop, AQuitMessageEndsTheBoxAndIsKeptForTheOuterLoop)
{
    HWND hWnd = Create();
    DWORD start = GetTickCount();
    // No answer is scheduled, so the quit message alone can end the box.
    conformance::After(300, [] { PostQuitMessage(5); });
    MessageBoxA(hWnd, "wait", "Error", MB_OK);
    MSG msg;
    // GetMessageA returns FALSE for WM_QUIT, so the quit message that ended the box must still be
    // there for this loop, exit code 5 included.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_GE(GetTickCount() - start, 300u);
}

TEST_F(MessageBoxLoop, WhatABoxEndedByAQuitMessageReturns)
{
    OUR_RULE("unanswered, the box returns 0 as a failure; the documentation says nothing of this case and Wine "
             "returns IDOK");
    HWND hWnd = Create();
    conformance::After(300, [] { PostQuitMessage(5); });
    EXPECT_EQ(MessageBoxA(hWnd, "wait", "Error", MB_OK), conformance::OnOurLayer() ? 0 : IDOK);
    MSG msg;
    // Whichever value the box returned, the quit message must still be waiting.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
}

}  // namespace
