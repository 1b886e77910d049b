// Xvfb, child processes and the X requests of the desktop tests.
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef ZORVA_BINARY_DIR
#error "ZORVA_BINARY_DIR names the build folder"
#endif

namespace desktop {

namespace {

// A window that vanishes between two requests is an ordinary event here, not a reason to exit.
int IgnoreXError(::Display*, XErrorEvent*)
{
    // Xlib ignores this value and carries on. The request that failed reports it through its own
    // zero or null result, which Viewable, FindWindow and Capture test.
    return 0;
}

std::string ReadFile(const std::string& path)
{
    // A file that is missing or cannot be opened reads as an empty string, the same as one nothing
    // was written to.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// fork and exec with the child in its own process group, killed when the test process dies.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& outPath, const std::string& errPath, int keepFd = -1, int closedFd = -1)
{
    // Taken before the fork, so that the child can tell whether its parent is still the process
    // that started it.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child leads a new group whose id is its own pid, which is what lets kill(-pid) reach
    // whatever it starts in turn.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl. One that died between fork and
    // prctl shows up here as a changed parent pid, and the child leaves by itself.
    if (getppid() != parent)
        _exit(127);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Descriptors inherited from the test process, such as pipe ends or X connections, would
    // otherwise stay open for as long as the child runs. `keepFd` is the one the child is meant to
    // use.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd)
            close(fd);
    }
    // This comes after the opens above, because open() takes the lowest free number and would fill
    // the gap again.
    if (closedFd >= 0 && closedFd <= 2)
        close(closedFd);
    for (const std::string& setting : environment) {
        // A bare name removes the variable. putenv keeps the pointer it is given rather than a
        // copy, which holds here because the strings live in the child's memory until exec.
        if (setting.find('=') == std::string::npos)
            unsetenv(setting.c_str());
        else
            putenv(const_cast<char*>(setting.c_str()));
    }
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // execvp returns only on failure. The child then ends with 127, as a shell does for a command
    // it cannot run, and _exit skips the exit handlers and buffered output copied from the test
    // process.
    execvp(args[0], args.data());
    _exit(127);
}

void KillGroup(pid_t pid)
{
    // A pid of 0 would turn the group kill into one on the caller's own group, and -1 is what a
    // failed fork leaves.
    if (pid <= 0)
        return;
    kill(-pid, SIGKILL);
    // The pid is signalled as well as the group, since a child killed very early may not have
    // reached its setpgid yet. The wait then reaps it, so no zombie stays.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// SIGTERM lets a server remove what it made (an X server its socket and lock file); SIGKILL only when it
// has not ended within five seconds.
void TerminateGroup(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    long until = NowMs() + 5000;
    while (NowMs() < until) {
        // WNOHANG gives 0 while the child runs and its pid once it has ended. That call also reaps
        // it, so KillGroup must not follow.
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        SleepMs(5);
    }
    KillGroup(pid);
}

bool Viewable(::Display* x, ::Window window)
{
    XWindowAttributes attributes;
    // IsViewable needs the window and all its ancestors mapped. A window that no longer exists
    // fails the request and counts as not viewable.
    return XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
}

// Per-channel value scaled to 8 bits from a visual's mask.
uint32_t Channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask has no lowest set bit to find and would make the division below one by zero.
    if (mask == 0)
        return 0;
    // With mask 0xF800 the shift is 11 and max is 31, so a value of 16 becomes (4080 + 15) / 31 =
    // 132 and 31 becomes 255. Half of max is added to round to nearest.
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    unsigned long value = (pixel & mask) >> shift;
    return static_cast<uint32_t>((value * 255 + max / 2) / max);
}

}  // namespace

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

long NowMs()
{
    using namespace std::chrono;
    // The steady clock keeps deadlines right when the wall clock is changed. Only differences
    // between two readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& logPrefix, int closedFd)
    : outPath_(OutputPath(logPrefix + ".stdout")), errPath_(OutputPath(logPrefix + ".stderr"))
{
    // Before the child starts: a read soon after must not find an earlier run's output.
    std::remove(outPath_.c_str());
    std::remove(errPath_.c_str());
    pid_ = Spawn(argv, environment, outPath_, errPath_, -1, closedFd);
}

Process::~Process()
{
    // Once reaped, the pid may belong to an unrelated process, so it must not be signalled again.
    if (!reaped_)
        KillGroup(pid_);
}

bool Process::WaitExit(int timeoutMs, int& code)
{
    // A call after the end has been seen returns true at once and leaves `code` as it was. A
    // process that never started returns false without waiting.
    if (reaped_ || pid_ <= 0)
        return reaped_;
    long until = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            // An exit with status 3 gives 3, and a death by SIGKILL gives -9, so the two cannot be
            // confused.
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            kill(-pid_, SIGKILL);  // anything it left behind in its group
            return true;
        }
        // The deadline is tested after the poll, so a timeout of 0 still looks once.
        if (NowMs() >= until)
            return false;
        SleepMs(5);
    }
}

std::string Process::Stdout() const
{
    // The file is read afresh at each call, so while the child runs this holds only what it has
    // written out so far.
    return ReadFile(outPath_);
}

std::string Process::Stderr() const
{
    return ReadFile(errPath_);
}

Xvfb::Xvfb(int width, int height, int depth)
{
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = std::string("no pipe for Xvfb: ") + std::strerror(errno);
        return;
    }
    std::string log = OutputPath("xvfb.log");
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // With -displayfd the server picks a free display and writes its number to the pipe, whose
    // write end has to survive Spawn's closing loop. -noreset keeps the server from resetting when
    // its last client leaves.
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                 {}, "/dev/null", log, fds[1]);
    // While this copy of the write end is open, a server that dies would never show as end of file
    // below.
    close(fds[1]);
    // Xvfb writes its display number once it takes connections.
    std::string number;
    bool ended = false;
    long until = NowMs() + 10000;
    while (NowMs() < until) {
        pollfd ready{fds[0], POLLIN, 0};
        // Waiting in slices of 100 ms lets the loop come back to its deadline when nothing
        // arrives.
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c;
        if (read(fds[0], &c, 1) != 1) {
            ended = true;
            break;
        }
        if (c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        error_ = ended ? "Xvfb ended before taking connections" : "Xvfb gave no display number within 10 s";
    } else {
        name_ = ":" + number;
        // The handler applies to the whole process. Xlib's default one prints the error and exits.
        XSetErrorHandler(IgnoreXError);
        display_ = XOpenDisplay(name_.c_str());
        if (display_ == nullptr)
            error_ = "Xvfb said " + name_ + ", which cannot be opened";
    }
    if (display_ == nullptr)
        error_ += "; its log (" + log + "):\n" + ReadFile(log);
}

Xvfb::~Xvfb()
{
    // The connection is closed while the server still runs, because Xlib ends the process when it
    // finds a connection broken.
    if (display_ != nullptr)
        XCloseDisplay(display_);
    TerminateGroup(pid_);
}

::Window Xvfb::FindWindow(const std::string& title, int timeoutMs) const
{
    long until = NowMs() + timeoutMs;
    do {
        // A window manager puts each window in a frame of its own: two levels down.
        std::vector<::Window> level{DefaultRootWindow(display_)};
        // The search goes level by level, starting with the root's children, so a match nearer the
        // root wins over one nested deeper.
        for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
            std::vector<::Window> next;
            for (::Window window : level) {
                ::Window root, parent;
                ::Window* children = nullptr;
                unsigned count = 0;
                if (!XQueryTree(display_, window, &root, &parent, &children, &count))
                    continue;
                for (unsigned i = 0; i < count; ++i) {
                    // Nothing below an unmapped window can be viewable, so its whole subtree is
                    // left out.
                    if (!Viewable(display_, children[i]))
                        continue;
                    if (Property(children[i], "_NET_WM_NAME") == title) {
                        ::Window found = children[i];
                        XFree(children);
                        return found;
                    }
                    next.push_back(children[i]);
                }
                if (children != nullptr)
                    XFree(children);
            }
            level = std::move(next);
        }
        SleepMs(10);
    } while (NowMs() < until);
    return 0;
}

bool Xvfb::WaitGone(::Window window, int timeoutMs) const
{
    long until = NowMs() + timeoutMs;
    do {
        // A destroyed window fails the attribute request, so it counts as gone just like an
        // unmapped one.
        if (!Viewable(display_, window))
            return true;
        SleepMs(10);
    } while (NowMs() < until);
    return false;
}

Image Xvfb::Capture(::Window window) const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes))
        return {};
    // The server refuses this when the window is unmapped, reaches beyond the screen, or has
    // shrunk since its attributes were read. The result is then an empty image.
    XImage* shot = XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    // A screen with a palette (no masks) shows what its colormap's cells hold.
    std::vector<uint32_t> palette;
    if (shot->red_mask == 0 && shot->depth <= 8) {
        // One cell for each possible pixel value: 256 at depth 8. XColor channels are 16 bits
        // wide, so the shift by 8 below keeps the high byte.
        std::vector<XColor> cells(size_t{1} << shot->depth);
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i].pixel = i;
        XQueryColors(display_, attributes.colormap, cells.data(), static_cast<int>(cells.size()));
        for (const XColor& cell : cells)
            palette.push_back(static_cast<uint32_t>(cell.red >> 8) << 16 | (cell.green >> 8) << 8 | cell.blue >> 8);
    }
    Image image(shot->width, shot->height);
    for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
            unsigned long pixel = XGetPixel(shot, x, y);
            image.At(x, y) = !palette.empty()
                                 ? palette[pixel % palette.size()]
                                 : Channel(pixel, shot->red_mask) << 16 | Channel(pixel, shot->green_mask) << 8 |
                                       Channel(pixel, shot->blue_mask);
        }
    }
    XDestroyImage(shot);
    return image;
}

void Xvfb::RequestClose(::Window window) const
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the client that created the window. XSync makes sure
    // the server has it, not that the program has acted on it.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void Xvfb::Resize(::Window window, int width, int height) const
{
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

void Xvfb::Geometry(::Window window, int& x, int& y, int& width, int& height) const
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    ::Window child;
    // The attributes' own x and y are relative to the parent, which may be a window manager's
    // frame. Translating the window's corner gives its place on the root.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    width = attributes.width;
    height = attributes.height;
}

std::string Xvfb::Property(::Window window, const char* name) const
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 16384 bytes are read. A property that is not set
    // succeeds with null data and gives an empty string.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 4096, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success ||
        data == nullptr)
        return {};
    std::string text = format == 8 ? std::string(reinterpret_cast<char*>(data), count) : std::string();
    XFree(data);
    return text;
}

std::vector<long> Xvfb::CardinalProperty(::Window window, const char* name) const
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1 << 20, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
        return {};
    std::vector<long> values;
    if (format == 32) {
        auto* longs = reinterpret_cast<long*>(data);  // Xlib hands 32-bit items as longs
        values.assign(longs, longs + count);
    }
    XFree(data);
    return values;
}

::Window Xvfb::TransientFor(::Window window) const
{
    ::Window owner = 0;
    // Without the hint `owner` is 0, which is no window's id.
    XGetTransientForHint(display_, window, &owner);
    return owner;
}

WindowManager::WindowManager(const Xvfb& x)
    : process_({"openbox"}, {"DISPLAY=" + x.Name(), "XDG_CONFIG_HOME=/nonexistent"}, "openbox")
{
    // It announces itself before it is done starting, and a window mapped in between may never be shown:
    // ready once a window of our own, mapped again until it is, is among its clients.
    ::Display* display = x.X();
    ::Window root = DefaultRootWindow(display);
    ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0);
    long until = NowMs() + 5000;
    while (!ok_ && NowMs() < until) {
        // Mapping a window that is already mapped does nothing, so it is unmapped first to make
        // each round a new request to the window manager. Each round then looks at the client list
        // up to ten times, 20 ms apart.
        XUnmapWindow(display, probe);
        XMapWindow(display, probe);
        XSync(display, False);
        for (int i = 0; i < 10 && !ok_; ++i) {
            SleepMs(20);
            for (long client : x.CardinalProperty(root, "_NET_CLIENT_LIST"))
                ok_ = ok_ || static_cast<::Window>(client) == probe;
        }
    }
    // The probe goes whether or not it was seen, so that tests do not meet it among the windows.
    XDestroyWindow(display, probe);
    XSync(display, False);
}

int RunWithDisplay(const std::string& display, const std::vector<std::string>& argv)
{
    pid_t pid = Spawn(argv, {"DISPLAY=" + display}, "/dev/null", "/dev/null");
    int status = 0;
    waitpid(pid, &status, 0);
    // A command that could not be run gives Spawn's 127, and one ended by a signal gives -1. The
    // wait above has no time limit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace desktop
