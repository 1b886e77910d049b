// The message box of the SDL host: a second window of the dialog type, transient for its owner (so kept
// above it), that asks to be moved and closed only and is minimised only with its owner; drawn
// by us, answered by a click on OK, Space on it (the one button has the focus), Enter, Escape or the frame's
// close button. ShowDialog returns at once; the layer's loop keeps running (the owner's
// timer ticks too) and hears of the answer as a DialogAnswered event.
#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <map>

namespace {

std::map<host::DialogId, sdlhost::Dialog> g_dialogs;

void Paint(sdlhost::Dialog& dialog)
{
    const sdlhost::DialogLayout& layout = dialog.layout;
    // The box's pixels go through a frame of our own where there is one, like the window's: SDL's window
    // surface would put them in shared memory that any account can attach.
    if (!dialog.frame && !dialog.noFrame) {
        dialog.frame = sdlhost::MakeFrame(dialog.sdl, layout.width, layout.height);
        dialog.noFrame = dialog.frame == nullptr;
    }
    if (dialog.frame) {
        host::Surface frame = dialog.frame->Pixels();
        sdlhost::PaintDialog(layout, dialog.mousePressed || dialog.spacePressed, frame.pixels, frame.pitch);
        dialog.frame->Present(SDL_Rect{0, 0, frame.width, frame.height});
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(dialog.sdl);
    if (surface == nullptr)
        return;
    std::vector<uint32_t> pixels(static_cast<size_t>(layout.width) * layout.height);
    sdlhost::PaintDialog(layout, dialog.mousePressed || dialog.spacePressed, pixels.data(), layout.width * 4);
    sdlhost::CopyToSurface(pixels.data(), layout.width * 4, SDL_Rect{0, 0, layout.width, layout.height}, surface);
    SDL_UpdateWindowSurface(dialog.sdl);
}

// The box goes out of sight only with its owner, minimised to the owner's taskbar entry.
bool OwnerMinimized(const sdlhost::Dialog& dialog)
{
    sdlhost::Window* owner = sdlhost::FindWindow(dialog.owner);
    return owner != nullptr && (SDL_GetWindowFlags(owner->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

void Answer(host::DialogId id)
{
    sdlhost::Dialog& dialog = g_dialogs[id];
    host::WindowId owner = dialog.owner;
    dialog.frame.reset();
    SDL_DestroyWindow(dialog.sdl);
    g_dialogs.erase(id);
    sdlhost::QueueEvent(host::Event{host::EventKind::DialogAnswered, owner, id, 0, 0, host::Placement::Normal});
}

}  // namespace

namespace sdlhost {

Dialog* FindDialog(host::DialogId id)
{
    auto found = g_dialogs.find(id);
    return found == g_dialogs.end() ? nullptr : &found->second;
}

void DialogEvent(host::DialogId id, const SDL_Event& event)
{
    Dialog& dialog = g_dialogs[id];
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            Paint(dialog);
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            Answer(id);
        } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !OwnerMinimized(dialog)) {
            // The box asks for no minimise, but some window managers give one anyway. Minimised alone it
            // would leave a disabled owner, or with no owner yet shown nothing of the program, to find.
            SDL_RestoreWindow(dialog.sdl);
        }
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER ||
            event.key.keysym.sym == SDLK_ESCAPE) {
            Answer(id);
        } else if (event.key.keysym.sym == SDLK_SPACE && !event.key.repeat) {
            dialog.spacePressed = true;
            Paint(dialog);
        }
        break;
    case SDL_KEYUP:
        // A button pushed by Space clicks when the key comes up; a Space pressed elsewhere does nothing here.
        if (event.key.keysym.sym == SDLK_SPACE && dialog.spacePressed)
            Answer(id);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && InButton(dialog.layout, event.button.x, event.button.y)) {
            dialog.mousePressed = true;
            Paint(dialog);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !dialog.mousePressed)
            break;
        // As with any button: released off it, the press is taken back.
        if (InButton(dialog.layout, event.button.x, event.button.y)) {
            Answer(id);
        } else {
            dialog.mousePressed = false;
            Paint(dialog);
        }
        break;
    default:
        break;
    }
}

}  // namespace sdlhost

namespace host {

DialogId ShowDialog(WindowId owner, const char* title, const char* text)
{
    sdlhost::DialogLayout layout = sdlhost::LayoutDialog(text);
    sdlhost::Window* ownerWindow = sdlhost::FindWindow(owner);
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    bool ownerShown = ownerWindow != nullptr && (SDL_GetWindowFlags(ownerWindow->sdl) & SDL_WINDOW_SHOWN);
    if (ownerShown) {
        int ownerX, ownerY, ownerWidth, ownerHeight;
        SDL_GetWindowPosition(ownerWindow->sdl, &ownerX, &ownerY);
        SDL_GetWindowSize(ownerWindow->sdl, &ownerWidth, &ownerHeight);
        // Centred on its owner, but never off the screen the owner is on.
        SDL_Rect screen{0, 0, 0, 0};
        SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(ownerWindow->sdl), 0), &screen);
        x = std::clamp(ownerX + (ownerWidth - layout.width) / 2, screen.x,
                       std::max(screen.x, screen.x + screen.w - layout.width));
        y = std::clamp(ownerY + (ownerHeight - layout.height) / 2, screen.y,
                       std::max(screen.y, screen.y + screen.h - layout.height));
    }
    // Left out of the taskbar beside a shown owner, as an owned window is; the only window on screen, it is
    // the program's entry there.
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, layout.width, layout.height,
                                       SDL_WINDOW_HIDDEN | (ownerShown ? SDL_WINDOW_SKIP_TASKBAR : 0));
    if (sdl == nullptr)
        return 0;
    if (ownerWindow != nullptr)
        SDL_SetWindowModalFor(sdl, ownerWindow->sdl);
    sdlhost::MarkAsDialog(sdl);
    DialogId id = SDL_GetWindowID(sdl);
    sdlhost::Dialog& dialog = g_dialogs[id];
    dialog.sdl = sdl;
    dialog.owner = owner;
    dialog.layout = std::move(layout);
    SDL_ShowWindow(sdl);
    SDL_RaiseWindow(sdl);
    Paint(dialog);
    return id;
}

}  // namespace host
