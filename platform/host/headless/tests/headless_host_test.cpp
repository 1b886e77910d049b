// The headless host on its own: a clock that moves only in waits, the scripted user's actions as events,
// windows of any size, and a stalled run that is ended rather than left hanging.
#include "host/headless/headless.h"

#include <gtest/gtest.h>

namespace {

host::WindowId MakeWindow(int width = 100, int height = 80)
{
    host::WindowDesc desc{};
    desc.title = "w";
    desc.clientWidth = width;
    desc.clientHeight = height;
    std::string reason;
    return host::CreateWindow(desc, reason);
}

class HeadlessHost : public ::testing::Test {
protected:
    void SetUp() override { headless::Reset(); }
};

TEST_F(HeadlessHost, TheClockMovesOnlyWhileWaitingAndJumpsToWhatComesFirst)
{
    EXPECT_EQ(host::Now(), 0u);
    host::Event event;
    EXPECT_FALSE(host::WaitEvent(500, event));
    EXPECT_EQ(host::Now(), 500u);
    EXPECT_FALSE(host::WaitEvent(100, event)) << "a deadline in the past returns at once";
    EXPECT_EQ(host::Now(), 500u);

    host::WindowId window = MakeWindow();
    headless::UncoverAt(800);
    headless::CloseAt(800);
    ASSERT_TRUE(host::WaitEvent(5000, event));
    EXPECT_EQ(event.kind, host::EventKind::Exposed);
    EXPECT_EQ(event.window, window);
    EXPECT_EQ(host::Now(), 800u);
    ASSERT_TRUE(host::WaitEvent(5000, event));
    EXPECT_EQ(event.kind, host::EventKind::CloseRequested) << "same time, scripted order";
    EXPECT_EQ(host::Now(), 800u);
}

TEST_F(HeadlessHost, TheUsersSizesAreAnyAndMaximisingFillsTheScreenLessTheFrame)
{
    host::WindowId window = MakeWindow();
    headless::ResizeAt(10, 5000, 3);
    headless::MaximizeAt(20);
    headless::MinimizeAt(30);
    headless::RestoreAt(40);  // back to maximised
    headless::RestoreAt(50);  // then to the last normal size
    struct Want {
        int width, height;
        host::Placement placement;
    };
    const Want wants[] = {{5000, 3, host::Placement::Normal},
                          {1912, 1053, host::Placement::Maximized},
                          {0, 0, host::Placement::Minimized},
                          {1912, 1053, host::Placement::Maximized},
                          {5000, 3, host::Placement::Normal}};
    for (const Want& want : wants) {
        host::Event event;
        ASSERT_TRUE(host::WaitEvent(host::kNoDeadline, event));
        EXPECT_EQ(event.kind, host::EventKind::ClientSized);
        EXPECT_EQ(event.width, want.width);
        EXPECT_EQ(event.height, want.height);
        EXPECT_EQ(event.placement, want.placement);
        host::Surface surface = host::WindowSurface(window);
        EXPECT_EQ(surface.width, want.width);
        EXPECT_EQ(surface.height, want.height);
    }
}

TEST_F(HeadlessHost, AStalledRunIsEndedAsAUserWould)
{
    host::WindowId window = MakeWindow();
    host::DialogId dialog = host::ShowDialog(window, "Error", "text");
    host::Event event;
    ASSERT_TRUE(host::WaitEvent(host::kNoDeadline, event));
    EXPECT_EQ(event.kind, host::EventKind::DialogAnswered);
    EXPECT_EQ(event.dialog, dialog);
    ASSERT_TRUE(host::WaitEvent(host::kNoDeadline, event));
    EXPECT_EQ(event.kind, host::EventKind::CloseRequested);
    EXPECT_EQ(event.window, window);
    EXPECT_EQ(headless::Stalls().size(), 2u);

    headless::Reset();
    MakeWindow();
    headless::SetTimeLimit(1000);
    EXPECT_FALSE(host::WaitEvent(1000, event));
    ASSERT_TRUE(host::WaitEvent(1100, event)) << "past the limit";
    EXPECT_EQ(event.kind, host::EventKind::CloseRequested);
}

TEST_F(HeadlessHost, ARunThatCannotEndIsAbortedLoudly)
{
    host::Event event;
    EXPECT_DEATH(host::WaitEvent(host::kNoDeadline, event), "headless host: waited with nothing scripted");
}

TEST_F(HeadlessHost, RefusalsAndPresentsAreRecorded)
{
    std::string reason;
    headless::RefuseOpen("no display");
    EXPECT_FALSE(host::Open(reason));
    EXPECT_EQ(reason, "no display");
    headless::RefuseWindows("too many");
    host::WindowDesc desc{};
    EXPECT_EQ(host::CreateWindow(desc, reason), 0u);
    EXPECT_EQ(reason, "too many");

    headless::Reset();
    EXPECT_TRUE(host::Open(reason));
    host::WindowId window = MakeWindow(4, 3);
    int hooked = 0;
    headless::OnPresent([&](host::WindowId id, const host::Surface& surface) {
        EXPECT_EQ(id, window);
        EXPECT_EQ(surface.width, 4);
        ++hooked;
    });
    host::WindowSurface(window).pixels[5] = 0x123456;
    host::Present(window);
    host::Present(window);
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(headless::PresentCount(window), 2);
    host::DestroyWindow(window);
    EXPECT_EQ(host::WindowSurface(window).pixels, nullptr);
    EXPECT_EQ(headless::Pixels(window).pixels[5], 0x123456u) << "kept for reading after the run";
}

}  // namespace
