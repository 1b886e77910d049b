// What the SDL host's files share: the windows and dialogs it made and the events translated but not yet
// handed out. Host window and dialog ids are SDL's own window ids, so an SDL event names its host object
// directly.
#pragma once

#include "host/host.h"
#include "host/sdl/dialog_paint.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace sdlhost {

// A frame of our own: the pixels a window shows and their way to the screen, one kind for each display
// system (x11_frame.cpp, wayland_frame.cpp).
struct Frame {
    virtual ~Frame() = default;
    virtual host::Surface Pixels() = 0;
    // Puts `area`, which lies inside the frame, on screen.
    virtual void Present(const SDL_Rect& area) = 0;
    // After a change of the window's state that SDL handled (a configure on Wayland): what the display
    // holds for the window is shown again, with whatever SDL and its decorations changed.
    virtual void Refresh() {}
};

struct Window {
    SDL_Window* sdl = nullptr;
    unsigned long x11Window = 0;  // on X11, the X window of its client area, whose exposes name their part
    // What the layer was last told, so that SDL's pairs of size events become one ClientSized.
    int reportedWidth = 0;
    int reportedHeight = 0;
    host::Placement placement = host::Placement::Normal;
    // Only when SDL's window surface is not 32-bit XRGB: the layer draws here and Present converts.
    std::vector<uint32_t> shadow;
    int shadowWidth = 0;
    int shadowHeight = 0;
    // The frame the layer draws into, remade at each new size; null where there is none, and the window
    // surface serves. `noFrame` once one could not be made.
    std::unique_ptr<Frame> frame;
    bool noFrame = false;
    const void* presentedPixels = nullptr;  // the surface the last present showed
};

struct Dialog {
    SDL_Window* sdl = nullptr;
    host::WindowId owner = 0;
    DialogLayout layout;
    // The OK button held down: pressed on it by the mouse, or by Space while the box had the keys. Only the
    // release of what pressed it answers.
    bool mousePressed = false;
    bool spacePressed = false;
    std::unique_ptr<Frame> frame;
    bool noFrame = false;  // no frame of our own can be made: SDL's window surface it is
};

Window* FindWindow(host::WindowId id);
host::WindowId FindWindowOfX11(unsigned long x11Window);  // 0: none of ours
// The frame of the window or dialog `id`; null when it has none.
Frame* FrameOf(Uint32 id);
Dialog* FindDialog(host::DialogId id);

// On X11, gives the window the dialog type before it is first shown; elsewhere does nothing.
void MarkAsDialog(SDL_Window* window);

// The event pump hands a dialog's own SDL events here. An answer destroys the dialog's window and queues
// a DialogAnswered.
void DialogEvent(host::DialogId id, const SDL_Event& event);

// Copies the `area` of XRGB pixels (`pitch` bytes a row) onto the same place of an SDL surface of any format
// SDL can convert to.
void CopyToSurface(const uint32_t* pixels, int pitch, const SDL_Rect& area, SDL_Surface* surface);

// events.cpp: the layer's events made from SDL's, in order.
void QueueEvent(const host::Event& event);
bool NextQueuedEvent(host::Event& event);
void TranslateEvent(const SDL_Event& event);

// The frame of `sdl` for the display system SDL runs on (windows.cpp); null where it has none of ours or
// none can be made.
std::unique_ptr<Frame> MakeFrame(SDL_Window* sdl, int width, int height);
std::unique_ptr<Frame> MakeX11Frame(SDL_Window* sdl, int width, int height);
std::unique_ptr<Frame> MakeWaylandFrame(SDL_Window* sdl, int width, int height);
// Why no X11 frame can show `sdl`'s screen, in words for the user ("the X screen's ..."); empty when one can
// or the window is not on X11.
std::string X11FrameProblem(SDL_Window* sdl);

// Keeps SDL's late wake-up messages from ending the process on X11 (see x11_errors.cpp).
void TolerateLateWakeupsOnX11();

// Puts /dev/null on any of fds 0, 1 and 2 that is closed, before the host opens descriptors of its own: a
// display connection or a sound-server socket given fd 2 would otherwise receive whatever is printed.
void KeepStandardDescriptorsOpen();

// Ends the sound keeper (see audio.cpp) and waits for it, so that SDL can be quit and started again in one
// process, as the host tests do; the next OpenAudio starts it again.
void JoinAudio();

}  // namespace sdlhost
