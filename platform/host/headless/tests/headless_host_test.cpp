// The headless host on its own: a clock that moves only in waits, the scripted user's actions as events,
// windows of any size, and a stalled run that is ended rather than left hanging.
#include "host/headless/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Titles every window "w" and drops the refusal reason, so a refused window shows only as the id 0
// that CreateWindow returns. Ids are handed out from 1 after a Reset, in the order windows are
// made.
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
    // The host's state is one static record for the whole process. Without this, windows, script
    // and clock would carry over between tests, and so would present hooks that captured an
    // earlier test's locals.
    void SetUp() override { headless::Reset(); }
};

TEST_F(HeadlessHost, TheClockMovesOnlyWhileWaitingAndJumpsToWhatComesFirst)
{
    EXPECT_EQ(host::Now(), 0u);
    host::Event event;
    EXPECT_FALSE(host::WaitEvent(500, event));
    EXPECT_EQ(host::Now(), 500u);
    // The clock never runs backwards: the wait sets it to the deadline only when that is later, so
    // it stays at 500.
    EXPECT_FALSE(host::WaitEvent(100, event)) << "a deadline in the past returns at once";
    EXPECT_EQ(host::Now(), 500u);

    host::WindowId window = MakeWindow();
    // Both actions are scripted for 800. The first wait runs only the uncover and returns its
    // event, leaving the close in the script for the second wait, which finds the clock already
    // there.
    headless::UncoverAt(800, host::Rect{5, 6, 7, 8});
    headless::CloseAt(800);
    ASSERT_TRUE(host::WaitEvent(5000, event));
    EXPECT_EQ(event.kind, host::EventKind::Exposed);
    EXPECT_EQ(event.window, window);
    // The event carries the area exactly as scripted; clipping to the client applies only to the
    // kept screen.
    EXPECT_EQ(event.area.x, 5);
    EXPECT_EQ(event.area.y, 6);
    EXPECT_EQ(event.area.width, 7);
    EXPECT_EQ(event.area.height, 8);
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
    // The steps run in order on one window, and each expects the size the one before left. Times
    // are taken from the clock when a step acts, so every scripted action lies 10 ms ahead.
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
             // Ignored while the window is maximised, and it queues no event. If it did, the next
             // step's wait would receive that event instead of its own.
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
        // Waiting without a deadline is fine because each step leaves one event queued or
        // scripted. A step that left none would get the stall's CloseRequested and fail on the
        // kind, not hang.
        ASSERT_TRUE(host::WaitEvent(host::kNoDeadline, event));
        EXPECT_EQ(event.kind, step.kind);
        EXPECT_EQ(event.window, window);
        EXPECT_EQ(event.placement, step.placement);
        host::Surface surface = host::WindowSurface(window);
        EXPECT_EQ(surface.width, step.width);
        EXPECT_EQ(surface.height, step.height);
        // A PlacementAsked event names only the placement wanted; its sizes are never filled in.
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
    // An open dialog is dealt with before the window, so the first stall answers it and only the
    // second asks the window to close.
    ASSERT_TRUE(host::WaitEvent(host::kNoDeadline, event));
    EXPECT_EQ(event.kind, host::EventKind::DialogAnswered);
    EXPECT_EQ(event.dialog, dialog);
    ASSERT_TRUE(host::WaitEvent(host::kNoDeadline, event));
    EXPECT_EQ(event.kind, host::EventKind::CloseRequested);
    EXPECT_EQ(event.window, window);
    EXPECT_EQ(headless::Stalls().size(), 2u);

    headless::Reset();
    MakeWindow();
    // Has to follow Reset, which puts the default limit back.
    headless::SetTimeLimit(1000);
    EXPECT_FALSE(host::WaitEvent(1000, event));
    // A deadline equal to the limit still ends normally, but 1100 is beyond 1000, so the host
    // steps in and the clock stays at 1000.
    ASSERT_TRUE(host::WaitEvent(1100, event)) << "past the limit";
    EXPECT_EQ(event.kind, host::EventKind::CloseRequested);
}

TEST_F(HeadlessHost, ARunThatCannotEndIsAbortedLoudly)
{
    host::Event event;
    // With neither dialog nor window to act on, the very first intervention aborts. The death test
    // runs the wait in a child process, so this one's state is untouched.
    EXPECT_DEATH(host::WaitEvent(host::kNoDeadline, event), "headless host: waited with nothing scripted");
}

// The screen takes from the surface only what a present names, and all of it after a show, an uncover or a
// size change, so a test sees what a real display would show of a layer that reports too little.
// The surface keeps what was written while its size stays, whatever else changes; a present shows exactly
// what it names, and one that reaches outside the surface ends the run.
TEST_F(HeadlessHost, TheSurfaceKeepsItsPixelsAtItsSizeAndAPresentShowsWhatItNames)
{
    host::WindowId window = MakeWindow(4, 3);
    std::vector<uint32_t> screen;
    // The surface given here is the kept screen, not what the program draws into. It is copied
    // because it points into the host's own storage; 12 is 4 x 3 pixels.
    headless::OnPresent(
        [&](host::WindowId, const host::Surface& surface) { screen.assign(surface.pixels, surface.pixels + 12); });
    auto paint = [&](uint32_t value, const host::Rect& area) {
        host::Surface surface = host::WindowSurface(window);
        for (int y = area.y; y < area.y + area.height; ++y)
            std::fill_n(surface.pixels + y * surface.width + area.x, area.width, value);
    };
    auto held = [&] {
        host::Surface surface = host::WindowSurface(window);
        return std::vector<uint32_t>(surface.pixels, surface.pixels + surface.width * surface.height);
    };
    const host::Rect all{0, 0, 4, 3}, part{1, 1, 2, 1};
    const host::Rect nothing{0, 0, 0, 0};
    const struct {
        const char* what;
        std::function<void()> change;
        host::Rect whitened;  // on screen, where the display lost what was shown
    } cases[] = {
        {"nothing", [] {}, nothing},
        {"uncovered in part",
         [] {
             headless::UncoverAt(host::Now(), host::Rect{0, 0, 3, 2});
         },
         {0, 0, 3, 2}},
        {"uncovered past its edge",
         [] {
             // Clipped to the 4x3 client, columns 3 to 12 become 3 to 4 and rows -1 to 1 become 0
             // to 1, which leaves the single pixel at 3,0.
             headless::UncoverAt(host::Now(), host::Rect{3, -1, 9, 2});
         },
         {3, 0, 1, 1}},
        {"uncovered whole", [] { headless::UncoverAt(host::Now()); }, all},
        {"resized by the layer to its size", [&] { host::SetClientSize(window, 4, 3); }, nothing},
        {"resized by the user to its size", [] { headless::ResizeAt(host::Now(), 4, 3); }, nothing},
        {"maximised at its size", [&] { host::SetPlacement(window, host::Placement::Maximized, 4, 3); }, nothing},
        {"restored at its size", [&] { host::SetPlacement(window, host::Placement::Normal, 4, 3); }, nothing},
        {"hidden and shown",
         [&] {
             host::SetVisible(window, false);
             host::SetVisible(window, true);
         },
         nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Surface and screen both start each case as all 1, which wipes out any white left by the
        // case before.
        paint(1, all);
        host::Present(window, all);
        c.change();
        host::Event event;
        int exposed = 0;
        // With the deadline at the current time, this runs the actions due now and drains their
        // events without moving the clock.
        while (host::WaitEvent(host::Now(), event))
            exposed += event.kind == host::EventKind::Exposed;
        EXPECT_EQ(exposed, c.whitened.width > 0 ? 1 : 0);
        // An uncover whitens the screen alone; the program's surface must still hold every 1.
        EXPECT_EQ(held(), std::vector<uint32_t>(12, 1));
        paint(2, part);
        host::Present(window, part);
        EXPECT_EQ(headless::Windows()[0].presented.width, part.width);
        auto in = [](const host::Rect& r, int x, int y) {
            return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        };
        // The part is tested first because it was presented after the change. For the 3x2 uncover
        // that gives two pixels of 2, four white ones and six still 1.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(screen[y * 4 + x], in(part, x, y)         ? 2u
                                             : in(c.whitened, x, y) ? 0xFFFFFFu
                                                                    : 1u)
                    << x << "," << y;
    }
    // Takes effect only on a window placed as Normal, so it relies on the "restored" case having
    // undone the "maximised" one.
    host::SetClientSize(window, 5, 3);
    EXPECT_EQ(host::WindowSurface(window).width, 5);
    // The three rectangles fail for different reasons: a negative x, a right edge at 6 in a width
    // of 5, and an empty width.
    EXPECT_DEATH(host::Present(window, host::Rect{-1, 0, 2, 2}), "outside the 5x3 surface");
    EXPECT_DEATH(host::Present(window, host::Rect{4, 0, 2, 2}), "outside the 5x3 surface");
    EXPECT_DEATH(host::Present(window, host::Rect{0, 0, 0, 3}), "outside the 5x3 surface");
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

    // Clears both refusals; otherwise MakeWindow would return 0.
    headless::Reset();
    EXPECT_TRUE(host::Open(reason));
    host::WindowId window = MakeWindow(4, 3);
    int hooked = 0;
    headless::OnPresent([&](host::WindowId id, const host::Surface& surface) {
        EXPECT_EQ(id, window);
        EXPECT_EQ(surface.width, 4);
        ++hooked;
    });
    // Index 5 is row 1, column 1 at a width of 4, the pixel the presents below name.
    host::WindowSurface(window).pixels[5] = 0x123456;
    host::Present(window, host::Rect{1, 1, 1, 1});
    // An identical present is neither merged nor skipped: it counts and calls the hook again.
    host::Present(window, host::Rect{1, 1, 1, 1});
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(headless::PresentCount(window), 2);
    host::DestroyWindow(window);
    // Destroying only marks the window: the layer's access ends at once, while the test's Pixels
    // still reads the stored ones.
    EXPECT_EQ(host::WindowSurface(window).pixels, nullptr);
    EXPECT_EQ(headless::Pixels(window).pixels[5], 0x123456u) << "kept for reading after the run";
}

}  // namespace
