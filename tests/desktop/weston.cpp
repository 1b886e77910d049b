// weston nested in Xvfb, and finding a client's window in what it shows.
#include "weston.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace desktop {

Weston::Weston(int width, int height)
{
    // A margin around the output: weston follows the pointer only once it has entered its window.
    x_ = std::make_unique<Xvfb>(width + kMargin, height + kMargin);
    if (!x_->Ok()) {
        error_ = "Xvfb did not start: " + x_->Error();
        return;
    }
    char folder[] = "/tmp/zorva-weston-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        error_ = "no runtime folder";
        return;
    }
    runtime_ = folder;  // mkdtemp makes it 0700, as a runtime folder must be
    socket_ = "wayland-test";
    std::string config = runtime_ + "/weston.ini";
    std::ofstream(config) << "[core]\nidle-time=0\n"
                          << "[shell]\nbackground-color=0xff00ff00\npanel-position=none\nlocking=false\n"
                          << "animation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n";
    weston_ = std::make_unique<Process>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket_,
                                 "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                                 "--config=" + config},
        std::vector<std::string>{"DISPLAY=" + x_->Name(), "XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY"}, "weston");
    output_ = x_->FindWindow("Weston Compositor - screen0", 10000);
    // The shell paints its background after the output appears: wait until it has.
    long until = NowMs() + 10000;
    while (output_ != 0 && NowMs() < until) {
        Image shown = Output();
        if (!shown.Empty() && shown.At(width / 4, height / 4) == kBackground) {
            // weston draws its pointer where it starts, the output's middle, until it enters and goes.
            Point({"mousemove", "0", "0"});
            return;
        }
        SleepMs(20);
    }
    error_ = "weston showed no output of its own within 10 s; its log: " + weston_->Stderr();
    output_ = 0;
}

Weston::~Weston()
{
    weston_.reset();
    if (!runtime_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime_, ignored);
    }
}

std::vector<std::string> Weston::ClientEnvironment() const
{
    return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_, "DISPLAY", "SDL_VIDEODRIVER=wayland"};
}

Image Weston::Output() const
{
    return x_->Capture(output_);
}

void Weston::Click(int x, int y) const
{
    Point({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click", "1"});
}

// weston follows the X pointer once it has come into its window, and leaves it drawn where it last moved
// inside: in from the margin, and out again from the top-right corner, where only a maximised window's
// title bar is. `steps` are xdotool's, in the output's coordinates.
void Weston::Point(const std::vector<std::string>& steps) const
{
    int left, top, width, height;
    x_->Geometry(output_, left, top, width, height);
    const std::string outX = std::to_string(left + width + kMargin / 2), outY = std::to_string(top);
    std::vector<std::string> argv{"xdotool", "mousemove", outX, outY, "sleep", "0.1"};
    for (size_t i = 0; i < steps.size(); ++i) {
        // mousemove's two numbers move with the output
        if (i >= 1 && steps[i - 1] == "mousemove")
            argv.push_back(std::to_string(left + std::stoi(steps[i])));
        else if (i >= 2 && steps[i - 2] == "mousemove")
            argv.push_back(std::to_string(top + std::stoi(steps[i])));
        else
            argv.push_back(steps[i]);
    }
    for (const std::string& step :
         {std::string("sleep"), std::string("0.1"), std::string("mousemove"), std::to_string(left + width - 1),
          std::to_string(top), std::string("sleep"), std::string("0.1"), std::string("mousemove"), outX, outY})
        argv.push_back(step);
    RunWithDisplay(x_->Name(), argv);
}

namespace {

Image Crop(const Image& image, int x, int y, int width, int height)
{
    Image part(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            part.At(column, row) = image.At(x + column, y + row);
    }
    return part;
}

}  // namespace

bool FindClient(const Image& output, const Pictures& pictures, Placed& placed, int& srcY)
{
    // The window is where rows and columns hold more than a cursor's worth of pixels that are neither the
    // background nor its shadow (the background with less green).
    auto window = [](uint32_t pixel) { return (pixel & 0xFF00FF) != 0; };
    std::vector<int> rows(static_cast<size_t>(output.height)), columns(static_cast<size_t>(output.width));
    for (int y = 0; y < output.height; ++y) {
        for (int x = 0; x < output.width; ++x) {
            if (window(output.At(x, y))) {
                ++rows[static_cast<size_t>(y)];
                ++columns[static_cast<size_t>(x)];
            }
        }
    }
    constexpr int kMore = 64;
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < output.height; ++y) {
        if (rows[static_cast<size_t>(y)] > kMore) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    for (int x = 0; x < output.width; ++x) {
        if (columns[static_cast<size_t>(x)] > kMore) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    if (top < 0 || left < 0)
        return false;
    // The title bar is a few dozen rows at the top; the client area is what shows a frame below it.
    for (int y = top; y < std::min(top + 80, bottom); ++y) {
        Image client = Crop(output, left, y, right - left + 1, bottom - y + 1);
        srcY = FindSrcY(pictures, client);
        if (srcY >= 0) {
            placed = Placed{left, y, client.width, client.height, top};
            return true;
        }
    }
    return false;
}

}  // namespace desktop
