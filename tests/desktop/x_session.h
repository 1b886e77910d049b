// What the desktop tests do to a real X display: start a private Xvfb, start programs in it, find their
// windows, capture, resize and close them the way a user's window manager does. Everything started here
// dies with the test, even when the test itself dies (the children are killed with their parent).
#pragma once

#include "support/image.h"

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace desktop {

using namespace support;

// A child process, stdin from /dev/null, stdout and stderr to files; killed with all it started when
// dropped. `environment` holds NAME=VALUE settings to add and bare NAMEs to remove; `closedFd`, when 0, 1
// or 2, is left closed in the child instead.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& logPrefix, int closedFd = -1);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    // True once the process has ended within `timeoutMs`; `code` is its exit code, or -signal.
    bool WaitExit(int timeoutMs, int& code);
    std::string Stdout() const;
    std::string Stderr() const;

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string outPath_, errPath_;
};

// A private X server on a display number of its own choosing, and a connection to it. Ended with SIGTERM
// and waited for, so that it removes its socket and lock file.
class Xvfb {
public:
    explicit Xvfb(int width = 1280, int height = 1024, int depth = 24);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool Ok() const { return display_ != nullptr; }
    pid_t Pid() const { return pid_; }
    // Why it is not Ok, with what the server printed.
    const std::string& Error() const { return error_; }
    const std::string& Name() const { return name_; }  // ":N", for DISPLAY
    ::Display* X() const { return display_; }

    // The first viewable window titled `title`, at the top level or inside a window manager's frame, waiting
    // up to `timeoutMs`; 0 when none came.
    ::Window FindWindow(const std::string& title, int timeoutMs) const;
    // True once `window` is no longer viewable (unmapped or destroyed) within `timeoutMs`.
    bool WaitGone(::Window window, int timeoutMs) const;
    // The window's pixels as 0x00RRGGBB; empty when it cannot be read.
    Image Capture(::Window window) const;
    // The request a window manager sends for the frame's close button (WM_DELETE_WINDOW).
    void RequestClose(::Window window) const;
    void Resize(::Window window, int width, int height) const;
    void Geometry(::Window window, int& x, int& y, int& width, int& height) const;
    std::string Property(::Window window, const char* name) const;  // a STRING or UTF8_STRING property
    std::vector<long> CardinalProperty(::Window window, const char* name) const;
    ::Window TransientFor(::Window window) const;

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
    ::Display* display_ = nullptr;
};

// A window manager on an Xvfb, as a user's desktop has: openbox with its shipped settings, none of this
// machine's user. Ready once it has announced itself on the root window; ended before its display.
class WindowManager {
public:
    explicit WindowManager(const Xvfb& x);
    bool Ok() const { return ok_; }

private:
    Process process_;
    bool ok_ = false;
};

// Runs a command to its end (xdotool, say) with DISPLAY set to `display`; its exit code.
int RunWithDisplay(const std::string& display, const std::vector<std::string>& argv);

void SleepMs(int ms);
long NowMs();

}  // namespace desktop
