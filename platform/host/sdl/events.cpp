// The SDL host's wait and its events: SDL's window events become the layer's ClientSized, Exposed and
// CloseRequested; a dialog's own events are handled here and surface only as DialogAnswered.
//
// The wait sleeps in SDL_WaitEventTimeout, which on X11 blocks on the display connection, so an idle
// program costs nothing between its timer deadlines.
#include "host/sdl/sdl_host.h"

#include <climits>

namespace {

std::deque<host::Event> g_pending;

// SDL reports one change of size as a RESIZED and a SIZE_CHANGED, and a restore with a size change as a
// RESTORED and a SIZE_CHANGED; the layer hears of each new client size and placement once.
void ReportSize(host::WindowId id, sdlhost::Window& window)
{
    int width = 0;
    int height = 0;
    if (window.placement != host::Placement::Minimized)
        SDL_GetWindowSize(window.sdl, &width, &height);
    if (width == window.reportedWidth && height == window.reportedHeight)
        return;
    window.reportedWidth = width;
    window.reportedHeight = height;
    sdlhost::QueueEvent(host::Event{host::EventKind::ClientSized, id, 0, width, height, window.placement});
}

void PlacementChanged(host::WindowId id, sdlhost::Window& window, host::Placement placement)
{
    if (window.placement == placement)
        return;
    window.placement = placement;
    // A new placement is news even at an unchanged size (maximised to the size it had, say).
    window.reportedWidth = -1;
    ReportSize(id, window);
}

void Translate(const SDL_Event& event)
{
    Uint32 sdlId = 0;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        sdlId = event.window.windowID;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        sdlId = event.key.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        sdlId = event.button.windowID;
        break;
    default:
        return;
    }
    if (sdlhost::FindDialog(sdlId) != nullptr) {
        sdlhost::DialogEvent(sdlId, event);
        return;
    }
    sdlhost::Window* window = sdlhost::FindWindow(sdlId);
    if (window == nullptr || event.type != SDL_WINDOWEVENT)
        return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        ReportSize(sdlId, *window);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        PlacementChanged(sdlId, *window, host::Placement::Minimized);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        PlacementChanged(sdlId, *window, host::Placement::Maximized);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        PlacementChanged(sdlId, *window, host::Placement::Normal);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        sdlhost::QueueEvent(host::Event{host::EventKind::Exposed, sdlId, 0, 0, 0, window->placement});
        break;
    case SDL_WINDOWEVENT_CLOSE:
        sdlhost::QueueEvent(host::Event{host::EventKind::CloseRequested, sdlId, 0, 0, 0, window->placement});
        break;
    default:
        break;
    }
}

}  // namespace

namespace sdlhost {

void QueueEvent(const host::Event& event)
{
    g_pending.push_back(event);
}

}  // namespace sdlhost

namespace host {

bool WaitEvent(uint64_t deadline, Event& event)
{
    for (;;) {
        if (!g_pending.empty()) {
            event = g_pending.front();
            g_pending.pop_front();
            return true;
        }
        SDL_Event sdlEvent;
        int got = 0;
        if (deadline == kNoDeadline) {
            got = SDL_WaitEvent(&sdlEvent);
            if (!got)
                return false;  // SDL's events are gone; there is nothing left to wait for
        } else {
            uint64_t now = Now();
            if (now >= deadline) {
                if (!SDL_PollEvent(&sdlEvent))
                    return false;
                got = 1;
            } else {
                uint64_t wait = deadline - now;
                got = SDL_WaitEventTimeout(&sdlEvent, wait > INT_MAX ? INT_MAX : static_cast<int>(wait));
            }
        }
        if (got)
            Translate(sdlEvent);
    }
}

}  // namespace host
