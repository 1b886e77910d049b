// A Wayland compositor for the desktop tests: weston on its X11 backend, nested in a private Xvfb (its
// headless backend crashes SDL 2.26's start-up), with a plain background, no panel and no animations, so
// that a capture of its output holds the client's pixels and one colour around them. Clients reach it
// through a runtime folder of its own; both go when it is dropped.
#pragma once

#include "support/frames.h"
#include "x_session.h"

#include <memory>
#include <string>
#include <vector>

namespace desktop {

class Weston {
public:
    // The colour around every window (the decorations' shadow darkens only its green).
    static constexpr uint32_t kBackground = 0x00FF00;
    static constexpr int kMargin = 100;  // the X screen's beyond the output, right and below

    Weston(int width = 1400, int height = 1100);
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    bool Ok() const { return output_ != 0; }
    const std::string& Error() const { return error_; }
    const Xvfb& X() const { return *x_; }
    // WAYLAND_DISPLAY and XDG_RUNTIME_DIR for a client, with DISPLAY removed and SDL told to use Wayland.
    std::vector<std::string> ClientEnvironment() const;
    // What the compositor shows, as the nested X server has it.
    Image Output() const;
    // A click of the left button at (x, y) of the output.
    void Click(int x, int y) const;

private:
    void Point(const std::vector<std::string>& steps) const;

    std::unique_ptr<Xvfb> x_;
    std::unique_ptr<Process> weston_;
    std::string runtime_, socket_, error_;
    ::Window output_ = 0;
};

// Where a decorated window sits in an output: its client area and the title bar above it.
struct Placed {
    int x = 0, y = 0, width = 0, height = 0;  // the client area
    int titleTop = 0;                         // the first row of the title bar; it ends at y
};

// The window of an output whose client area shows a frame of the scroll cycle; false when none does.
// `srcY` is that frame's.
bool FindClient(const Image& output, const Pictures& pictures, Placed& placed, int& srcY);

}  // namespace desktop
