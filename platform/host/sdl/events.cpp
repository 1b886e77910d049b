// The SDL host's events: SDL's window events become the layer's ClientSized, Exposed and CloseRequested,
// queued for WaitEvent (host.cpp); a dialog's own events are handled here and surface only as
// DialogAnswered. On X11 an expose names its rectangle: SDL's window event does not, so the X event itself
// is read from SDL's system-window-manager events.
#include "host/sdl/sdl_host.h"

#include <SDL_syswm.h>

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

// An X11 Expose names the part of the window it uncovered.
void ExposedOnX11(const SDL_SysWMmsg& message)
{
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != Expose)
        return;
    const XExposeEvent& expose = message.msg.x11.event.xexpose;
    host::WindowId id = sdlhost::FindWindowOfX11(expose.window);
    if (id == 0)
        return;
    host::Event event{host::EventKind::Exposed, id, 0, 0, 0, sdlhost::FindWindow(id)->placement};
    event.area = host::Rect{expose.x, expose.y, expose.width, expose.height};
    sdlhost::QueueEvent(event);
}

void Translate(const SDL_Event& event)
{
    Uint32 sdlId = 0;
    switch (event.type) {
    case SDL_SYSWMEVENT:
        ExposedOnX11(*event.syswm.msg);
        return;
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
    if (event.type == SDL_WINDOWEVENT) {
        if (sdlhost::Frame* frame = sdlhost::FrameOf(sdlId))
            frame->Refresh();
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
        // On X11 the Expose itself came first, with its rectangle; elsewhere all of it was lost.
        if (window->x11Window == 0)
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

bool NextQueuedEvent(host::Event& event)
{
    if (g_pending.empty())
        return false;
    event = g_pending.front();
    g_pending.pop_front();
    return true;
}

void TranslateEvent(const SDL_Event& event)
{
    Translate(event);
}

}  // namespace sdlhost
