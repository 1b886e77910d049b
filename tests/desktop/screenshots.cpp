// Not a test: the pictures of docs/ that show the program as a user sees it, for tests/desktop/screenshot.sh.
// The message box (of a build with its sprite left out) and the main window, each with its frame and title
// bar: on X11 under a window manager, and on Wayland under weston.
//
//   desktop_screenshots <program> <program without bitmaps> <folder>
//
// Writes x11-box.png, x11-window.png, wayland-box.png and wayland-window.png in the folder; prints what it
// could not take and ends with 1 then.
#include "host/sdl/dialog_paint.h"
#include "program.h"
#include "weston.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>

namespace {

using namespace desktop;

constexpr const char* kMessage = "Can't find the tile bitmap!";
constexpr int kMargin = 8;  // of the desktop around the window's frame

Image Crop(const Image& image, int x, int y, int width, int height)
{
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = std::min(width, image.width - x);
    height = std::min(height, image.height - y);
    Image part(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            part.At(column, row) = image.At(x + column, y + row);
    }
    return part;
}

// The top-level window the window manager put `window` in: its frame.
::Window FrameOf(::Display* x, ::Window window)
{
    for (;;) {
        ::Window root, parent;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, window, &root, &parent, &children, &count))
            return window;
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
}

bool SaveFramed(const Xvfb& x, ::Window window, const std::string& path)
{
    ::Window frame = FrameOf(x.X(), window);
    int left, top, width, height;
    x.Geometry(frame, left, top, width, height);
    Image screen = x.Capture(DefaultRootWindow(x.X()));
    return !screen.Empty() &&
           WritePng(Crop(screen, left - kMargin, top - kMargin, width + 2 * kMargin, height + 2 * kMargin), path);
}

bool OnX11(const std::string& shipped, const std::string& without, const std::string& folder)
{
    Xvfb x(1024, 800);
    if (!x.Ok())
        return false;
    WindowManager manager(x);
    if (!manager.Ok())
        return false;
    int code = 0;
    Process program({without, "101"}, {"DISPLAY=" + x.Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=none"}, "program");
    ::Window box = x.FindWindow("Error", 5000);
    if (box == 0)
        return false;
    SleepMs(300);  // the window manager's frame drawn
    bool saved = SaveFramed(x, box, folder + "/x11-box.png");
    x.RequestClose(box);
    program.WaitExit(5000, code);

    Process main({shipped}, {"DISPLAY=" + x.Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=none"}, "program");
    ::Window window = x.FindWindow(kProgramTitle, 5000);
    if (window == 0)
        return false;
    SleepMs(500);
    saved = SaveFramed(x, window, folder + "/x11-window.png") && saved;
    x.RequestClose(window);
    main.WaitExit(5000, code);
    return saved;
}

bool OnWayland(const std::string& shipped, const std::string& without, const std::string& folder)
{
    Weston weston(1100, 820);
    if (!weston.Ok())
        return false;
    std::vector<std::string> environment = weston.ClientEnvironment();
    environment.push_back("SDL_AUDIODRIVER=none");
    auto program = std::make_unique<Process>(std::vector<std::string>{without, "101"}, environment, "program");
    sdlhost::DialogLayout layout = sdlhost::LayoutDialog(kMessage);
    Image expected(layout.width, layout.height);
    sdlhost::PaintDialog(layout, false, expected.pixels.data(), layout.width * 4);
    int boxX = -1, boxY = -1;
    Image output;
    for (long until = NowMs() + 5000; boxX < 0 && NowMs() < until; SleepMs(40)) {
        output = weston.Output();
        FindImage(output, expected, boxX, boxY);
    }
    if (boxX < 0)
        return false;
    // The title bar comes a moment after the client area.
    for (long until = NowMs() + 3000;
         output.At(boxX + 4, std::max(boxY - 12, 0)) == Weston::kBackground && NowMs() < until; SleepMs(40))
        output = weston.Output();
    // The title bar above the client area, and the shadow around both.
    constexpr int kTitle = 24, kShadow = 24;
    bool saved = WritePng(Crop(output, boxX - kShadow, boxY - kTitle - kShadow, layout.width + 2 * kShadow,
                               layout.height + kTitle + 2 * kShadow),
                          folder + "/wayland-box.png");
    // Ended with its box open: the main window comes from the shipped program.
    program.reset();
    program = std::make_unique<Process>(std::vector<std::string>{shipped}, environment, "program");
    Pictures pictures = ShippedPictures();
    Placed placed;
    int srcY = -1;
    bool found = false;
    for (long until = NowMs() + 5000; !found && NowMs() < until; SleepMs(40)) {
        output = weston.Output();
        found = FindClient(output, pictures, placed, srcY);
    }
    if (!found)
        return false;
    SleepMs(500);
    output = weston.Output();
    saved = WritePng(Crop(output, placed.x - kShadow, placed.titleTop - kShadow, placed.width + 2 * kShadow,
                          placed.y + placed.height - placed.titleTop + 2 * kShadow),
                     folder + "/wayland-window.png") &&
            saved;
    // Closed by its title bar's close button, the rightmost 32 pixels.
    weston.Click(placed.x + placed.width - 16, placed.titleTop + (placed.y - placed.titleTop) / 2);
    int code = 0;
    program->WaitExit(5000, code);
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: desktop_screenshots <program> <program without bitmaps> <folder>\n");
        return 2;
    }
    bool x11 = OnX11(argv[1], argv[2], argv[3]);
    if (!x11)
        std::fprintf(stderr, "the X11 pictures could not be taken\n");
    bool wayland = OnWayland(argv[1], argv[2], argv[3]);
    if (!wayland)
        std::fprintf(stderr, "the Wayland pictures could not be taken\n");
    return x11 && wayland ? 0 : 1;
}
