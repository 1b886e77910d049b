// Headless host: the virtual clock, the scripted user, the wait and the screen (host::Open, Now, WaitEvent,
// ScreenSize).
//
// The clock moves only inside WaitEvent: at once to the next scripted action when it comes before the
// deadline, else to the deadline. A test's hook ends the wait early (false), as a spurious wake-up, so the
// layer looks at what the hook may have done. A wait that nothing could ever end is a stalled run, never a
// hang.
#include "audio_capture.h"
#include "headless_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace headless {
namespace {

// A run that is still stuck after this many interventions will never end by itself.
constexpr size_t kMaxStalls = 20;

void Script(uint64_t time, std::function<void()> action)
{
    State().script.emplace(time, std::move(action));
}

void Push(host::EventKind kind, host::WindowId window, host::DialogId dialog = 0)
{
    host::Event event{};
    event.kind = kind;
    event.window = window;
    event.dialog = dialog;
    State().pending.push_back(event);
}

[[noreturn]] void Abort(const char* why)
{
    std::fprintf(stderr, "headless host: %s at %llu ms; aborting the run\n", why,
                 static_cast<unsigned long long>(State().now));
    std::abort();
}

// Steps in for a user who would have to act for the run to go on.
void Intervene(const char* why)
{
    HostState& state = State();
    if (state.stalls.size() >= kMaxStalls)
        Abort(why);
    if (DialogInfo* dialog = NewestOpenDialog()) {
        state.stalls.push_back(std::string(why) + ": answered dialog \"" + dialog->title + "\"");
        Push(host::EventKind::DialogAnswered, dialog->owner, dialog->id);
        dialog->answered = true;
        dialog->answeredAt = state.now;
    } else if (HostWindow* window = NewestLiveWindow()) {
        state.stalls.push_back(std::string(why) + ": asked window \"" + window->info.title + "\" to close");
        Push(host::EventKind::CloseRequested, window->info.id);
    } else {
        Abort(why);
    }
}

}  // namespace

HostState& State()
{
    static HostState state;
    return state;
}

void Reset()
{
    State() = HostState{};
    RefuseAudio(false);
}

void RefuseOpen(const std::string& reason)
{
    State().refuseOpen = reason;
}

void RefuseWindows(const std::string& reason)
{
    State().refuseWindows = reason;
}

void SetTimeLimit(uint64_t time)
{
    State().timeLimit = time;
}

void At(uint64_t time, std::function<void()> hook)
{
    Script(time, std::move(hook));
}

void ResizeAt(uint64_t time, int clientWidth, int clientHeight)
{
    PlaceAt(time, host::Placement::Normal, clientWidth, clientHeight);
}

void PlaceAt(uint64_t time, host::Placement placement, int clientWidth, int clientHeight)
{
    Script(time, [placement, clientWidth, clientHeight] {
        if (HostWindow* window = NewestLiveWindow())
            PlaceWindow(*window, placement, clientWidth, clientHeight);
    });
}

namespace {

// The frame's buttons ask; the layer chooses the size and places the window.
void AskPlacementAt(uint64_t time, host::Placement placement)
{
    Script(time, [placement] {
        if (HostWindow* window = NewestLiveWindow()) {
            host::Event event{};
            event.kind = host::EventKind::PlacementAsked;
            event.window = window->info.id;
            event.placement = placement;
            State().pending.push_back(event);
        }
    });
}

}  // namespace

void MinimizeAt(uint64_t time)
{
    AskPlacementAt(time, host::Placement::Minimized);
}

void RestoreAt(uint64_t time)
{
    AskPlacementAt(time, host::Placement::Normal);
}

void MaximizeAt(uint64_t time)
{
    AskPlacementAt(time, host::Placement::Maximized);
}

void UncoverAt(uint64_t time, host::Rect area)
{
    Script(time, [area] {
        HostWindow* window = NewestLiveWindow();
        if (window == nullptr)
            return;
        const int width = window->info.clientWidth, height = window->info.clientHeight;
        const bool all = area.width <= 0 || area.height <= 0;
        if (!window->screen.empty()) {
            const int left = all ? 0 : std::clamp(area.x, 0, width);
            const int top = all ? 0 : std::clamp(area.y, 0, height);
            const int right = all ? width : std::clamp(area.x + area.width, left, width);
            const int bottom = all ? height : std::clamp(area.y + area.height, top, height);
            for (int y = top; y < bottom; ++y)
                std::fill_n(window->screen.begin() + static_cast<size_t>(y) * width + left, right - left, 0xFFFFFFu);
        }
        host::Event event{};
        event.kind = host::EventKind::Exposed;
        event.window = window->info.id;
        event.area = area;
        State().pending.push_back(event);
    });
}

void CloseAt(uint64_t time)
{
    Script(time, [] {
        if (HostWindow* window = NewestLiveWindow())
            Push(host::EventKind::CloseRequested, window->info.id);
    });
}

void AnswerDialogAt(uint64_t time)
{
    Script(time, [] {
        if (DialogInfo* dialog = NewestOpenDialog()) {
            dialog->answered = true;
            dialog->answeredAt = State().now;
            Push(host::EventKind::DialogAnswered, dialog->owner, dialog->id);
        }
    });
}

std::vector<std::string> Stalls()
{
    return State().stalls;
}

}  // namespace headless

namespace host {

bool Open(std::string& reason)
{
    const std::string& refused = headless::State().refuseOpen;
    if (!refused.empty()) {
        reason = refused;
        return false;
    }
    return true;
}

uint64_t Now()
{
    return headless::State().now;
}

void ScreenSize(int& width, int& height)
{
    width = headless::State().screenWidth;
    height = headless::State().screenHeight;
}

bool WaitEvent(uint64_t deadline, Event& event)
{
    headless::HostState& state = headless::State();
    for (;;) {
        if (!state.pending.empty()) {
            event = state.pending.front();
            state.pending.pop_front();
            return true;
        }
        auto next = state.script.begin();
        if (next != state.script.end() && next->first <= deadline && next->first <= state.timeLimit) {
            if (next->first > state.now)
                state.now = next->first;
            std::function<void()> action = std::move(next->second);
            state.script.erase(next);
            size_t before = state.pending.size();
            action();
            // A test's hook may have given the layer work of its own (a posted message): wake it to look.
            if (state.pending.size() == before)
                return false;
            continue;
        }
        if (deadline != kNoDeadline && deadline <= state.timeLimit) {
            if (deadline > state.now)
                state.now = deadline;
            return false;
        }
        headless::Intervene(deadline == kNoDeadline ? "waited with nothing scripted" : "passed the time limit");
    }
}

}  // namespace host
