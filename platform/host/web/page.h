// What the web host's files share: the page's side of the host, written in JavaScript (page.js) and
// imported into the wasm module, and the event record it fills.
#pragma once

#include "host/host.h"

#include <cstdint>

namespace webhost {

// The page writes a host::Event here as six numbers: kind, window, dialog, width, height, placement.
struct PageEvent {
    int32_t kind, window, dialog, width, height, placement;
};

// The one window a page has.
constexpr host::WindowId kPageWindow = 1;

// windows.cpp: the window's surface takes the size the layer is being told of.
void WindowSized(int width, int height, host::Placement placement);

}  // namespace webhost

extern "C" {
// The page learns here how host.h numbers its events and placements.
int zorva_page_open(int clientSized, int dialogAnswered, int normal, int minimized);
// Suspends the program (the module's only asynchronous import) until the page has an event or the clock
// (performance.now) reaches `deadline`; 1 when it wrote an event to `out`. An infinite deadline waits for
// an event only.
int zorva_page_wait(double deadline, webhost::PageEvent* out);
// The page's next queued event without waiting; 1 when it wrote one to `out`.
int zorva_page_take(webhost::PageEvent* out);
// The window the layer believes in, until the page says otherwise: from when it is first shown, the page's
// own size (a window manager too sizes a window only once it is mapped).
void zorva_page_create_window(const char* title, const uint8_t* iconRgba, int iconWidth, int iconHeight,
                              int clientWidth, int clientHeight, int minimized, int visible);
void zorva_page_destroy_window();
void zorva_page_set_visible(int visible);
// Queues a ClientSized with what the page is now, its size or minimised while it is hidden, once the window
// is shown; the page also does so itself whenever that changes.
void zorva_page_report_size();
// Puts a rectangle of an RGBA frame on the canvas, sizing the canvas to the frame first (which clears it,
// so the host then puts the whole frame).
void zorva_page_put(const uint8_t* rgba, int width, int height, int x, int y, int rectWidth, int rectHeight);
void zorva_page_screen(int* width, int* height);
void zorva_page_dialog(host::WindowId owner, host::DialogId dialog, const char* title, const char* text);
int zorva_page_open_audio(int sampleRate, int channels);
void zorva_page_close_audio();
}
