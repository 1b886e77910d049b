// The SDL host on its own, driven through host.h in a private Xvfb: the window as described, its pixels on
// screen (through the shadow conversion on a 16-bit display too), SDL's events as the layer's, the wait,
// the message box and the sound device.
#include "host/host.h"
#include "host/sdl/dialog_paint.h"
#include "host/sdl/sdl_host.h"
#include "x_session.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <iterator>
#include <thread>

namespace {

using desktop::Image;

constexpr const char* kTitle = "host test window";

uint32_t Pattern(int x, int y)
{
    return static_cast<uint32_t>((x * 3) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF);
}

std::vector<uint32_t> IconPixels()
{
    std::vector<uint32_t> icon(32 * 32);
    for (int i = 0; i < 32 * 32; ++i)
        icon[i] = (i % 3 == 0 ? 0x00000000u : 0xFF000000u) | (i * 2654435761u & 0xFFFFFF);
    return icon;
}

void Fill(const host::Surface& surface)
{
    for (int y = 0; y < surface.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.width; ++x)
            row[x] = Pattern(x, y);
    }
}

Image PatternImage(int width, int height)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.At(x, y) = Pattern(x, y);
    }
    return image;
}

class HostTest : public ::testing::Test {
protected:
    void Start(int depth = 24)
    {
        xvfb_ = std::make_unique<desktop::Xvfb>(1280, 1024, depth);
        ASSERT_TRUE(xvfb_->Ok()) << "Xvfb did not start: " << xvfb_->Error();
        setenv("DISPLAY", xvfb_->Name().c_str(), 1);
        std::string reason;
        ASSERT_TRUE(host::Open(reason)) << reason;
    }

    void TearDown() override
    {
        if (window_ != 0)
            host::DestroyWindow(window_);
        host::CloseAudio();
        sdlhost::JoinAudio();
        SDL_Quit();  // the next test's Open starts afresh on its own display
    }

    host::WindowId MakeWindow(int width = 320, int height = 200, bool visible = true)
    {
        icon_ = IconPixels();
        host::WindowDesc desc{kTitle, 10, 10, width, height, host::Placement::Normal, visible, icon_.data(), 32, 32};
        std::string reason;
        window_ = host::CreateWindow(desc, reason);
        EXPECT_NE(window_, 0u) << reason;
        return window_;
    }

    // The next event within `timeoutMs`; false when none came.
    static bool Next(host::Event& event, int timeoutMs) { return host::WaitEvent(host::Now() + timeoutMs, event); }

    // Events until `timeoutMs` passes with none of `kind`; the first of `kind`.
    static bool NextOf(host::EventKind kind, host::Event& event, int timeoutMs)
    {
        uint64_t deadline = host::Now() + timeoutMs;
        while (host::WaitEvent(deadline, event)) {
            if (event.kind == kind)
                return true;
        }
        return false;
    }

    std::unique_ptr<desktop::Xvfb> xvfb_;
    host::WindowId window_ = 0;
    std::vector<uint32_t> icon_;
};

class HostDepthTest : public HostTest, public ::testing::WithParamInterface<int> {};

TEST_P(HostDepthTest, WindowShowsWhatThePresentedSurfaceHolds)
{
    int depth = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(depth));
    host::WindowId id = MakeWindow(320, 200, false);
    EXPECT_EQ(xvfb_->FindWindow(kTitle, 200), 0u) << "shown before SetVisible";
    host::SetVisible(id, true);
    ::Window x = xvfb_->FindWindow(kTitle, 2000);
    ASSERT_NE(x, 0u);

    int left, top, width, height;
    xvfb_->Geometry(x, left, top, width, height);
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);

    std::vector<long> icon = xvfb_->CardinalProperty(x, "_NET_WM_ICON");
    ASSERT_EQ(icon.size(), 2u + 32 * 32);
    EXPECT_EQ(icon[0], 32);
    EXPECT_EQ(icon[1], 32);
    for (int i = 0; i < 32 * 32; ++i)
        ASSERT_EQ(static_cast<uint32_t>(icon[2 + i]), icon_[i]) << "icon pixel " << i;

    host::Surface surface = host::WindowSurface(id);
    ASSERT_NE(surface.pixels, nullptr);
    ASSERT_EQ(surface.width, 320);
    ASSERT_EQ(surface.height, 200);
    Fill(surface);
    host::Present(id, host::Rect{0, 0, surface.width, surface.height});
    // A 16-bit display keeps 5 or 6 bits of each channel.
    const int tolerance = depth == 24 ? 0 : 8;
    EXPECT_TRUE(desktop::SameImage(PatternImage(320, 200), xvfb_->Capture(x), tolerance, "window"));

    // Only the part named goes on screen: the rest keeps the frame before.
    Image expected = PatternImage(320, 200);
    const host::Rect part{40, 30, 100, 50};
    for (int row = 0; row < surface.height; ++row)
        for (int column = 0; column < surface.width; ++column) {
            uint32_t inverted = ~Pattern(column, row) & 0xFFFFFF;
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(surface.pixels) + row * surface.pitch)[column] =
                inverted;
            if (column >= part.x && column < part.x + part.width && row >= part.y && row < part.y + part.height)
                expected.At(column, row) = inverted;
        }
    host::Present(id, part);
    EXPECT_TRUE(desktop::SameImage(expected, xvfb_->Capture(x), tolerance, "window part"));
}

INSTANTIATE_TEST_SUITE_P(Depths, HostDepthTest, ::testing::Values(24, 16),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

// Shared memory this process made, as "mode" per segment: what another account could attach.
std::vector<std::string> OwnSharedMemory()
{
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line);  // the heading
    std::vector<std::string> found;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key, id, size;
        int cpid;
        std::string perms;
        if (fields >> key >> id >> perms >> size >> cpid && cpid == getpid())
            found.push_back(perms);
    }
    return found;
}

// The frame is this user's alone: no segment the window's frame lives in may be open to group or others,
// before a resize, after it and while a message box is open.
TEST_F(HostTest, TheFramesSharedMemoryIsPrivateToTheUser)
{
    Start();
    host::WindowId id = MakeWindow();
    ::Window x = xvfb_->FindWindow(kTitle, 2000);
    ASSERT_NE(x, 0u);
    for (int width : {320, 480}) {
        if (width != 320) {
            host::SetClientSize(id, width, 240);
            host::Event event{};
            ASSERT_TRUE(NextOf(host::EventKind::ClientSized, event, 2000));
        }
        host::Surface surface = host::WindowSurface(id);
        ASSERT_EQ(surface.width, width);
        Fill(surface);
        host::Present(id, host::Rect{0, 0, surface.width, surface.height});
        EXPECT_TRUE(desktop::SameImage(PatternImage(surface.width, surface.height), xvfb_->Capture(x), 0, "private"));
        for (const std::string& perms : OwnSharedMemory())
            EXPECT_EQ(std::stoi(perms, nullptr, 8) & 077, 0) << "a segment of mode " << perms;
    }
    // The message box's pixels too.
    ASSERT_NE(host::ShowDialog(id, "Error", "Can't find the tile bitmap!"), 0u);
    ::Window box = xvfb_->FindWindow("Error", 2000);
    ASSERT_NE(box, 0u);
    for (const std::string& perms : OwnSharedMemory())
        EXPECT_EQ(std::stoi(perms, nullptr, 8) & 077, 0) << "a segment of mode " << perms << " with the box open";
    // Answered, so that the box gives back its frame before the host is quit.
    desktop::RunWithDisplay(xvfb_->Name(), {"xdotool", "windowfocus", "--sync", std::to_string(box), "key", "Escape"});
    host::Event event{};
    EXPECT_TRUE(NextOf(host::EventKind::DialogAnswered, event, 2000));
}

TEST_F(HostTest, ResizeFromOutsideGivesOneClientSizedAndANewSurface)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    host::WindowId id = MakeWindow();
    ::Window x = xvfb_->FindWindow(kTitle, 2000);
    ASSERT_NE(x, 0u);

    xvfb_->Resize(x, 500, 260);
    host::Event event{};
    ASSERT_TRUE(NextOf(host::EventKind::ClientSized, event, 2000));
    EXPECT_EQ(event.window, id);
    EXPECT_EQ(event.width, 500);
    EXPECT_EQ(event.height, 260);
    EXPECT_EQ(event.placement, host::Placement::Normal);
    EXPECT_FALSE(NextOf(host::EventKind::ClientSized, event, 200)) << "a second report of the same size";

    host::Surface surface = host::WindowSurface(id);
    ASSERT_EQ(surface.width, 500);
    ASSERT_EQ(surface.height, 260);
    Fill(surface);
    host::Present(id, host::Rect{0, 0, surface.width, surface.height});
    EXPECT_TRUE(desktop::SameImage(PatternImage(500, 260), xvfb_->Capture(x), 0, "resized"));
}

TEST_F(HostTest, UncoveringAndTheCloseRequestReachTheLayer)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    host::WindowId id = MakeWindow();
    ::Window x = xvfb_->FindWindow(kTitle, 2000);
    ASSERT_NE(x, 0u);
    host::Event event{};
    while (Next(event, 200)) {
    }

    // Another window over a part of ours, then gone: that part, in client coordinates, is what was exposed
    // (in one rectangle or several).
    int left, top, width, height;
    xvfb_->Geometry(x, left, top, width, height);
    ::Display* display = xvfb_->X();
    ::Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), left + 50, top + 40, 100, 80, 0, 0, 0);
    XMapRaised(display, cover);
    XSync(display, False);
    desktop::SleepMs(50);
    XDestroyWindow(display, cover);
    XSync(display, False);
    ASSERT_TRUE(NextOf(host::EventKind::Exposed, event, 2000));
    EXPECT_EQ(event.window, id);
    int x0 = event.area.x, y0 = event.area.y, x1 = x0 + event.area.width, y1 = y0 + event.area.height;
    long pixels = static_cast<long>(event.area.width) * event.area.height;
    while (NextOf(host::EventKind::Exposed, event, 200)) {
        x0 = std::min(x0, event.area.x);
        y0 = std::min(y0, event.area.y);
        x1 = std::max(x1, event.area.x + event.area.width);
        y1 = std::max(y1, event.area.y + event.area.height);
        pixels += static_cast<long>(event.area.width) * event.area.height;
    }
    EXPECT_EQ(x0, 50);
    EXPECT_EQ(y0, 40);
    EXPECT_EQ(x1, 150);
    EXPECT_EQ(y1, 120);
    EXPECT_EQ(pixels, 100 * 80) << "the exposed parts overlap or leave holes";

    xvfb_->RequestClose(x);
    ASSERT_TRUE(NextOf(host::EventKind::CloseRequested, event, 2000));
    EXPECT_EQ(event.window, id);
    EXPECT_NE(xvfb_->FindWindow(kTitle, 0), 0u) << "the host closes nothing by itself";
}

// Minimise and maximise need a window manager; SDL's own events stand in for what one would cause.
TEST_F(HostTest, PlacementEventsBecomeClientSizedWithThePlacement)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    host::WindowId id = MakeWindow(320, 200);
    host::Event event{};
    while (Next(event, 200)) {
    }
    struct Step {
        Uint8 sdlEvent;
        bool reported;
        int width, height;
        host::Placement placement;
    };
    const Step steps[] = {
        {SDL_WINDOWEVENT_MINIMIZED, true, 0, 0, host::Placement::Minimized},
        {SDL_WINDOWEVENT_SIZE_CHANGED, false, 0, 0, host::Placement::Minimized},
        {SDL_WINDOWEVENT_RESTORED, true, 320, 200, host::Placement::Normal},
        {SDL_WINDOWEVENT_MAXIMIZED, true, 320, 200, host::Placement::Maximized},
        {SDL_WINDOWEVENT_SIZE_CHANGED, false, 0, 0, host::Placement::Maximized},
        {SDL_WINDOWEVENT_RESTORED, true, 320, 200, host::Placement::Normal},
        {SDL_WINDOWEVENT_RESTORED, false, 0, 0, host::Placement::Normal},
    };
    for (const Step& step : steps) {
        SDL_Event pushed{};
        pushed.type = SDL_WINDOWEVENT;
        pushed.window.windowID = id;
        pushed.window.event = step.sdlEvent;
        SDL_PushEvent(&pushed);
        bool got = Next(event, 100);
        ASSERT_EQ(got, step.reported) << "after SDL window event " << int(step.sdlEvent);
        if (!got)
            continue;
        EXPECT_EQ(event.kind, host::EventKind::ClientSized);
        EXPECT_EQ(event.window, id);
        EXPECT_EQ(event.width, step.width);
        EXPECT_EQ(event.height, step.height);
        EXPECT_EQ(event.placement, step.placement);
    }
}

int g_passedOn = 0;

int CountError(::Display*, XErrorEvent*)
{
    ++g_passedOn;
    return 0;
}

// SDL wakes its waiting thread by sending a message to a window; when that window has just been destroyed
// the BadWindow would reach Xlib's default handler, which exits. Only that error is swallowed.
TEST_F(HostTest, LateWakeUpToADestroyedWindowIsNoErrorButOthersStillAre)
{
    xvfb_ = std::make_unique<desktop::Xvfb>();
    ASSERT_TRUE(xvfb_->Ok()) << "Xvfb did not start: " << xvfb_->Error();
    setenv("DISPLAY", xvfb_->Name().c_str(), 1);
    XSetErrorHandler(CountError);
    std::string reason;
    ASSERT_TRUE(host::Open(reason)) << reason;

    ::Display* display = xvfb_->X();
    ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.format = 8;
    XSendEvent(display, gone, False, NoEventMask, &message);
    XSync(display, False);
    EXPECT_EQ(g_passedOn, 0) << "a late wake-up's BadWindow was passed on";
    XMapWindow(display, gone);
    XSync(display, False);
    EXPECT_EQ(g_passedOn, 1) << "another error was swallowed";
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The layer's timers run on host::Now: milliseconds since Open, at the wall clock's rate.
TEST_F(HostTest, NowCountsWallClockMillisecondsFromOpen)
{
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    Clock::time_point beforeStart = Clock::now();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_LE(static_cast<double>(host::Now()), ms(Clock::now() - beforeStart) + 1);

    // Each reading of Now bracketed by two of the wall clock; Now counts whole milliseconds, and the wall
    // clock may be slewed by at most half a millisecond a second.
    Clock::time_point before0 = Clock::now();
    uint64_t now0 = host::Now();
    Clock::time_point after0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Clock::time_point before1 = Clock::now();
    uint64_t now1 = host::Now();
    Clock::time_point after1 = Clock::now();
    double counted = static_cast<double>(now1 - now0);
    double shortest = ms(before1 - after0);
    double longest = ms(after1 - before0);
    EXPECT_GE(counted, shortest * 0.999 - 1) << "host::Now counted " << counted << " ms in " << shortest << " ms";
    EXPECT_LE(counted, longest * 1.001 + 1) << "host::Now counted " << counted << " ms in " << longest << " ms";
}

TEST_F(HostTest, WaitSleepsUntilTheDeadline)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    MakeWindow();
    host::Event event{};
    while (Next(event, 200)) {
    }
    double cpuBefore = CpuSeconds();
    uint64_t start = host::Now();
    EXPECT_FALSE(host::WaitEvent(start + 300, event));
    EXPECT_GE(host::Now(), start + 300);
    // A loop that polls would have burnt most of the 300 ms.
    EXPECT_LT(CpuSeconds() - cpuBefore, 0.1);
}

enum class Answer { ClickOk, Enter, KeypadEnter, Space, Escape, CloseButton };

class HostDialogTest : public HostTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(HostDialogTest, DialogShowsItsTextAndIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    host::WindowId owner = MakeWindow();
    ::Window ownerX = xvfb_->FindWindow(kTitle, 2000);
    ASSERT_NE(ownerX, 0u);
    const char* text = "Can't find the tile bitmap!";
    uint64_t before = host::Now();
    host::DialogId dialog = host::ShowDialog(owner, "Error", text);
    ASSERT_NE(dialog, 0u);
    EXPECT_LT(host::Now() - before, 1000u) << "ShowDialog waits for nothing";

    ::Window x = xvfb_->FindWindow("Error", 2000);
    ASSERT_NE(x, 0u);
    EXPECT_EQ(xvfb_->TransientFor(x), ownerX);
    // Centred on its mapped owner.
    int ownerLeft, ownerTop, ownerWidth, ownerHeight, left, top, width, height;
    xvfb_->Geometry(ownerX, ownerLeft, ownerTop, ownerWidth, ownerHeight);
    xvfb_->Geometry(x, left, top, width, height);
    EXPECT_NEAR(left + width / 2, ownerLeft + ownerWidth / 2, 1);
    EXPECT_NEAR(top + height / 2, ownerTop + ownerHeight / 2, 1);
    sdlhost::DialogLayout layout = sdlhost::LayoutDialog(text);
    Image expected(layout.width, layout.height);
    sdlhost::PaintDialog(layout, false, expected.pixels.data(), layout.width * 4);
    EXPECT_TRUE(desktop::SameImage(expected, xvfb_->Capture(x), 0, "dialog"));

    // Timer deadlines keep expiring while it is open; a click beside the button answers nothing.
    std::string id = std::to_string(x);
    desktop::RunWithDisplay(xvfb_->Name(), {"xdotool", "mousemove", "--window", id, "4", "4", "click", "1"});
    host::Event event{};
    EXPECT_FALSE(NextOf(host::EventKind::DialogAnswered, event, 300));
    // Nor does a Space released that was never pressed on it. SDL may pass such a release on (after the keys
    // moved while the key was down, say), but X gives no sure way to make one, so it is handed one directly.
    SDL_Event release{};
    release.type = SDL_KEYUP;
    release.key.windowID = dialog;
    release.key.state = SDL_RELEASED;
    release.key.keysym.scancode = SDL_SCANCODE_SPACE;
    release.key.keysym.sym = SDLK_SPACE;
    ASSERT_EQ(SDL_PushEvent(&release), 1) << SDL_GetError();
    EXPECT_FALSE(NextOf(host::EventKind::DialogAnswered, event, 300)) << "a Space released alone answered it";

    int okX = layout.buttonX + layout.buttonWidth / 2;
    int okY = layout.buttonY + layout.buttonHeight / 2;
    switch (GetParam()) {
    case Answer::ClickOk:
        desktop::RunWithDisplay(xvfb_->Name(), {"xdotool", "mousemove", "--window", id, std::to_string(okX),
                                                std::to_string(okY), "click", "1"});
        break;
    case Answer::Enter:
        desktop::RunWithDisplay(xvfb_->Name(), {"xdotool", "windowfocus", "--sync", id, "key", "Return"});
        break;
    case Answer::KeypadEnter:
        desktop::RunWithDisplay(xvfb_->Name(), {"xdotool", "windowfocus", "--sync", id, "key", "KP_Enter"});
        break;
    case Answer::Space:
        // The button clicks when the key comes up, not when it goes down.
        desktop::RunWithDisplay(xvfb_->Name(), {"xdotool", "windowfocus", "--sync", id, "keydown", "space"});
        EXPECT_FALSE(NextOf(host::EventKind::DialogAnswered, event, 300)) << "answered before Space came up";
        desktop::RunWithDisplay(xvfb_->Name(), {"xdotool", "keyup", "space"});
        break;
    case Answer::Escape:
        desktop::RunWithDisplay(xvfb_->Name(), {"xdotool", "windowfocus", "--sync", id, "key", "Escape"});
        break;
    case Answer::CloseButton:
        xvfb_->RequestClose(x);
        break;
    }
    ASSERT_TRUE(NextOf(host::EventKind::DialogAnswered, event, 2000));
    EXPECT_EQ(event.dialog, dialog);
    EXPECT_EQ(event.window, owner);
    EXPECT_TRUE(xvfb_->WaitGone(x, 1000));
    EXPECT_NE(xvfb_->FindWindow(kTitle, 0), 0u);
}

std::string AnswerName(const ::testing::TestParamInfo<Answer>& info)
{
    static const char* const names[] = {"ClickOk", "Enter", "KeypadEnter", "Space", "Escape", "CloseButton"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Answers, HostDialogTest,
                         ::testing::Values(Answer::ClickOk, Answer::Enter, Answer::KeypadEnter, Answer::Space,
                                           Answer::Escape, Answer::CloseButton),
                         AnswerName);

// The place of `window` in the window manager's stacking order, bottom first; -1 when it is not there.
int StackingPlace(const desktop::Xvfb& x, ::Window window)
{
    std::vector<long> stacking = x.CardinalProperty(DefaultRootWindow(x.X()), "_NET_CLIENT_LIST_STACKING");
    for (size_t i = 0; i < stacking.size(); ++i) {
        if (static_cast<::Window>(stacking[i]) == window)
            return static_cast<int>(i);
    }
    return -1;
}

// Under a window manager the box stays above its owner, however the owner is brought forward, and is out of
// sight only while its owner is.
TEST_F(HostTest, DialogStaysAboveItsOwnerAndIsMinimisedOnlyWithIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    desktop::WindowManager manager(*xvfb_);
    ASSERT_TRUE(manager.Ok()) << "the window manager did not start";
    host::WindowId owner = MakeWindow();
    ::Window ownerX = xvfb_->FindWindow(kTitle, 2000);
    ASSERT_NE(ownerX, 0u);
    host::DialogId dialog = host::ShowDialog(owner, "Error", "Can't find the tile bitmap!");
    ASSERT_NE(dialog, 0u);
    ::Window x = xvfb_->FindWindow("Error", 2000);
    ASSERT_NE(x, 0u);
    host::Event event{};
    // Clicked where the box does not cover it, activated as a taskbar does, raised as a program does.
    std::string id = std::to_string(ownerX);
    const std::vector<std::vector<std::string>> forwards{
        {"xdotool", "mousemove", "--window", id, "4", "4", "click", "1"},
        {"xdotool", "windowactivate", id},
        {"xdotool", "windowraise", id}};
    for (const std::vector<std::string>& forward : forwards) {
        SCOPED_TRACE(forward[1]);
        desktop::RunWithDisplay(xvfb_->Name(), forward);
        EXPECT_FALSE(NextOf(host::EventKind::DialogAnswered, event, 300));
        EXPECT_GT(StackingPlace(*xvfb_, x), StackingPlace(*xvfb_, ownerX)) << "the owner is above its box";
    }

    // Minimised (this manager offers it whatever the box asks, and takes the owner along), the box is out of
    // sight only while its owner is, and comes back with it.
    desktop::RunWithDisplay(xvfb_->Name(), {"xdotool", "windowminimize", std::to_string(x)});
    EXPECT_FALSE(NextOf(host::EventKind::DialogAnswered, event, 1000));
    EXPECT_TRUE(xvfb_->FindWindow("Error", 0) != 0 || xvfb_->FindWindow(kTitle, 0) == 0)
        << "the box is out of sight, its owner not";
    desktop::RunWithDisplay(xvfb_->Name(), {"xdotool", "windowactivate", id});
    EXPECT_FALSE(NextOf(host::EventKind::DialogAnswered, event, 1000));
    EXPECT_NE(xvfb_->FindWindow(kTitle, 0), 0u);
    EXPECT_NE(xvfb_->FindWindow("Error", 0), 0u) << "the box did not come back with its owner";
    xvfb_->RequestClose(x);
    EXPECT_TRUE(NextOf(host::EventKind::DialogAnswered, event, 2000));
}

struct Ramp {
    std::atomic<int64_t> frames{0};
};

// Frame i holds i and -i, wrapping at 16 bits: any loss, repeat or swap shows in the stream (a skip, too).
void PullRamp(void* context, int16_t* samples, int frames)
{
    auto* ramp = static_cast<Ramp*>(context);
    int64_t first = ramp->frames.load();
    for (int i = 0; i < frames && samples != nullptr; ++i) {
        samples[2 * i] = static_cast<int16_t>(first + i);
        samples[2 * i + 1] = static_cast<int16_t>(-(first + i));
    }
    ramp->frames.store(first + frames);
}

// The disk driver writes silence while the device is paused, before the first pull; from the first pull
// on, every frame pulled is written in order.
TEST_F(HostTest, SoundDeviceGetsThePulledFramesInOrder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string file = desktop::OutputPath("disk.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // no real-time pacing
    Ramp ramp;
    ASSERT_TRUE(host::OpenAudio(8000, 2, PullRamp, &ramp));
    long until = desktop::NowMs() + 5000;
    while (ramp.frames.load() < 100000 && desktop::NowMs() < until)
        desktop::SleepMs(10);
    host::CloseAudio();
    int64_t pulled = ramp.frames.load();
    sdlhost::JoinAudio();  // the device closed, its file complete
    ASSERT_GE(pulled, 100000);

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
    size_t frames = bytes.size() / 4;
    size_t first = 0;  // frame 0 of the ramp is silent too
    while (first < frames && samples[2 * first] == 0 && samples[2 * first + 1] == 0)
        ++first;
    ASSERT_GT(first, 0u);
    --first;
    // The disk writer may not have written the last buffers pulled, and what CloseAudio cut off is silence.
    ASSERT_GE(static_cast<int64_t>(frames - first), pulled - 8192);
    for (size_t i = first; i < frames; ++i) {
        auto n = static_cast<int64_t>(i - first);
        if (n >= pulled) {
            ASSERT_EQ(samples[2 * i], 0) << "frame " << i << " after the last pull";
            continue;
        }
        ASSERT_EQ(samples[2 * i], static_cast<int16_t>(n)) << "frame " << i;
        ASSERT_EQ(samples[2 * i + 1], static_cast<int16_t>(-n)) << "frame " << i;
    }
}

// With no device the stream is still taken, at once, and nothing is pulled.
TEST_F(HostTest, NoSoundDeviceTakesTheStreamAndNeverPulls)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Ramp ramp;
    EXPECT_TRUE(host::OpenAudio(8000, 2, PullRamp, &ramp));
    desktop::SleepMs(300);  // the keeper has tried and is waiting to try again
    EXPECT_EQ(ramp.frames.load(), 0);
    host::CloseAudio();
    EXPECT_EQ(ramp.frames.load(), 0);
}

}  // namespace
