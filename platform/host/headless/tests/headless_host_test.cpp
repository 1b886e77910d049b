// The headless host on its own: a clock that moves only in waits, the scripted user's actions as events,
// windows of any size, and a stalled run that is ended rather than left hanging.
#include "host/headless/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

TEST_F(HeadlessHost, TheUsersSizesAreAnyAndTheFrameButtonsAskTheLayerWhichChoosesTheSize)
{
    using host::EventKind;
    using host::Placement;
    host::WindowId window = MakeWindow();
    struct Step {
        const char* what;
        std::function<void()> act;
        EventKind kind;
        Placement placement;
        int width, height;  // the surface after the event
    };
    const Step steps[] = {
        {"the user resizes", [] { headless::ResizeAt(host::Now() + 10, 5000, 3); }, EventKind::ClientSized,
         Placement::Normal, 5000, 3},
        // Only the layer places the window: the frame's buttons leave it as it was.
        {"the user maximises", [] { headless::MaximizeAt(host::Now() + 10); }, EventKind::PlacementAsked,
         Placement::Maximized, 5000, 3},
        {"the user minimises", [] { headless::MinimizeAt(host::Now() + 10); }, EventKind::PlacementAsked,
         Placement::Minimized, 5000, 3},
        {"the user restores", [] { headless::RestoreAt(host::Now() + 10); }, EventKind::PlacementAsked,
         Placement::Normal, 5000, 3},
        // The layer's placements take exactly the sizes it chose; a normal size given meanwhile waits for it.
        {"the layer maximises",
         [window] {
             host::SetPlacement(window, Placement::Maximized, 1234, 567);
             host::SetClientSize(window, 40, 30);
         },
         EventKind::ClientSized, Placement::Maximized, 1234, 567},
        {"the layer minimises", [window] { host::SetPlacement(window, Placement::Minimized, 0, 0); },
         EventKind::ClientSized, Placement::Minimized, 0, 0},
        {"the layer restores", [window] { host::SetPlacement(window, Placement::Normal, 40, 30); },
         EventKind::ClientSized, Placement::Normal, 40, 30},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        host::Event event;
        ASSERT_TRUE(host::WaitEvent(host::kNoDeadline, event));
        EXPECT_EQ(event.kind, step.kind);
        EXPECT_EQ(event.window, window);
        EXPECT_EQ(event.placement, step.placement);
        host::Surface surface = host::WindowSurface(window);
        EXPECT_EQ(surface.width, step.width);
        EXPECT_EQ(surface.height, step.height);
        if (step.kind == EventKind::ClientSized) {
            EXPECT_EQ(event.width, step.width);
            EXPECT_EQ(event.height, step.height);
        }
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

// The screen takes from the surface only what a present names, and all of it after a show, an uncover or a
// size change, so a test sees what a real display would show of a layer that reports too little.
TEST_F(HeadlessHost, APresentShowsWhatItNamesAndAllOfItAfterTheWindowChanged)
{
    host::WindowId window = MakeWindow(4, 3);
    std::vector<uint32_t> screen;
    headless::OnPresent(
        [&](host::WindowId, const host::Surface& surface) { screen.assign(surface.pixels, surface.pixels + 12); });
    auto paint = [&](uint32_t value) {
        host::Surface surface = host::WindowSurface(window);
        std::fill(surface.pixels, surface.pixels + surface.width * surface.height, value);
    };
    auto expect = [&](uint32_t inside, uint32_t outside, int x, int y, int w, int h) {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) {
                bool in = column >= x && column < x + w && row >= y && row < y + h;
                ASSERT_EQ(screen[row * 4 + column], in ? inside : outside) << column << "," << row;
            }
    };
    const host::Rect part{1, 1, 2, 1};
    const struct {
        const char* what;
        std::function<void()> change;
        bool whole;
    } cases[] = {
        {"nothing", [] {}, false},
        {"uncovered", [] { headless::UncoverAt(0); }, true},
        {"resized", [&] { host::SetClientSize(window, 4, 3); }, true},
        {"hidden and shown",
         [&] {
             host::SetVisible(window, false);
             host::SetVisible(window, true);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        paint(1);
        host::Present(window, host::Rect{-5, -5, 50, 50});  // trimmed to the surface
        expect(1, 1, 0, 0, 4, 3);
        c.change();
        host::Event event;
        while (host::WaitEvent(host::Now(), event)) {
        }
        paint(2);
        host::Present(window, part);
        EXPECT_EQ(headless::Windows()[0].presented.width, c.whole ? 4 : 2);
        if (c.whole)
            expect(2, 2, 0, 0, 4, 3);
        else
            expect(2, 1, part.x, part.y, part.width, part.height);
    }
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
    host::Present(window, host::Rect{1, 1, 1, 1});
    host::Present(window, host::Rect{1, 1, 1, 1});
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(headless::PresentCount(window), 2);
    host::DestroyWindow(window);
    EXPECT_EQ(host::WindowSurface(window).pixels, nullptr);
    EXPECT_EQ(headless::Pixels(window).pixels[5], 0x123456u) << "kept for reading after the run";
}

}  // namespace
