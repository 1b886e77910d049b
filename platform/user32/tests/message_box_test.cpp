// MessageBoxA: modal, owned by its window, recorded by the host; its nested loop keeps delivering
// everything, the owner's timer ticks included, until the dialog is answered.
#include "window_fixture.h"

namespace {

using MessageBoxes = WindowTest;

TEST_F(MessageBoxes, TheNestedLoopDeliversTicksUntilTheAnswer)
{
    HWND hWnd = Create();
    SetTimer(hWnd, 1, 100, nullptr);
    PostMessageA(hWnd, WM_USER, 0, 0);
    headless::AnswerDialogAt(1050);
    Log().clear();
    EXPECT_EQ(MessageBoxA(hWnd, "Something is missing", "Error", MB_OK), IDOK);
    // The headless clock moves to scheduled times, so the test can ask for exact values where a
    // real clock needs a margin.
    EXPECT_EQ(GetTickCount(), 1050u);
    std::vector<Logged> ticks = Only(Log(), {WM_TIMER});
    // Ticks are due every 100 from 100 to 1000; the eleventh, at 1100, would come after the
    // answer. The assertion stops the test before front() and back() could read an empty vector.
    ASSERT_EQ(ticks.size(), 10u);
    EXPECT_EQ(ticks.front().time, 100u);
    EXPECT_EQ(ticks.back().time, 1000u);
    // WM_USER was queued at time 0, ahead of the first tick at 100.
    EXPECT_EQ(Log().front().message, static_cast<UINT>(WM_USER));

    std::vector<headless::DialogInfo> dialogs = headless::Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].owner, HostWindow());
    EXPECT_EQ(dialogs[0].title, "Error");
    EXPECT_EQ(dialogs[0].text, "Something is missing");
    EXPECT_EQ(dialogs[0].shownAt, 0u);
    EXPECT_EQ(dialogs[0].answeredAt, 1050u);
}

TEST_F(MessageBoxes, BoxesDuringCreationComeInOrderAndTheWindowLivesOn)
{
    std::vector<int> results;
    TestHandler() = [&](HWND hWnd, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_CREATE) {
            SetTimer(hWnd, 1, 100, nullptr);
            results.push_back(MessageBoxA(hWnd, "first", "Error", MB_OK));
            results.push_back(MessageBoxA(hWnd, "second", nullptr, MB_OK));
        }
        return false;
    };
    // Both answers are scheduled before Create, which returns only once the second box is answered
    // at 420.
    headless::AnswerDialogAt(250);
    headless::AnswerDialogAt(420);
    HWND hWnd = Create();
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_EQ(results, (std::vector<int>{IDOK, IDOK}));
    std::vector<headless::DialogInfo> dialogs = headless::Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].text, "first");
    EXPECT_EQ(dialogs[1].text, "second");
    EXPECT_EQ(dialogs[1].title, "Error") << "the platform's caption when none is given";
    // The second box opens at the very time the first is answered, as nothing between the two
    // calls moves the clock.
    EXPECT_EQ(dialogs[1].shownAt, 250u);
    EXPECT_EQ(dialogs[0].owner, HostWindow());
    EXPECT_EQ(dialogs[1].owner, HostWindow());
    EXPECT_FALSE(headless::Windows().back().visible) << "shown before the window is";
    // Ticks at 100 and 200 arrive in the first box, 300 and 400 in the second; the next would be
    // due at 500, after the last answer.
    EXPECT_EQ(Only(Log(), {WM_TIMER}).size(), 4u);
}

TEST_F(MessageBoxes, TheOwnerCannotBeClosedWhileItsBoxIsOpen)
{
    HWND hWnd = Create();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    headless::CloseAt(100);
    headless::AnswerDialogAt(200);
    MessageBoxA(hWnd, "wait", "Error", MB_OK);
    EXPECT_TRUE(IsWindow(hWnd));
    // The close at 100 must not even reach the window procedure as a message.
    EXPECT_TRUE(Only(Log(), {WM_CLOSE}).empty());
}

TEST_F(MessageBoxes, AQuitMessageEndsTheBoxAndIsKeptForTheOuterLoop)
{
    HWND hWnd = Create();
    headless::At(300, [] { PostQuitMessage(5); });
    // 0 is no button's identifier, so a caller can tell this end from IDOK.
    EXPECT_EQ(MessageBoxA(hWnd, "wait", "Error", MB_OK), 0);
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 5u);
    // The clock still reads 300 because GetMessageA found the quit message without waiting.
    EXPECT_EQ(GetTickCount(), 300u);
}

}  // namespace
