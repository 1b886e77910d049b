// MessageBoxA on the headless host: what the host records of each box. message_box_conformance_test.cpp has the
// cases that run on the platform too.
#include "host_window.h"

namespace {

using MessageBoxes = WindowTest;

// The host records each box: its owner and when it was shown and answered.
TEST_F(MessageBoxes, TheHostRecordsEachBox)
{
    HWND hWnd = Create();
    headless::AnswerDialogAt(1050);
    EXPECT_EQ(MessageBoxA(hWnd, "Something is missing", "Error", MB_OK), IDOK);
    EXPECT_EQ(GetTickCount(), 1050u);
    std::vector<headless::DialogInfo> dialogs = headless::Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].owner, HostWindow());
    EXPECT_EQ(dialogs[0].shownAt, 0u);
    EXPECT_EQ(dialogs[0].answeredAt, 1050u);

    TestHandler() = [](HWND w, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_CREATE)
            MessageBoxA(w, "first", "Error", MB_OK);
        return false;
    };
    headless::AnswerDialogAt(1250);
    Create();
    dialogs = headless::Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].owner, HostWindow());
    EXPECT_EQ(dialogs[1].shownAt, 1050u);
    EXPECT_FALSE(headless::Windows().back().visible) << "shown before the window is";
}

}  // namespace
