// The window's frame on X11, in shared memory private to this user. SDL's own window surface would put it
// in a segment that every account on the machine may attach (mode 0777), reading and writing what the
// window shows; this one is made 0600 and marked for removal as soon as this process has attached it, with
// every signal held off in between, so it goes when both sides let go whatever ends the program. Where
// shared memory cannot be had (a remote display, a server that may not attach it), the frame is plain
// memory sent with XPutImage.
//
// Any screen of red, green and blue fields is shown: at 24 bits the layer draws straight into the image; at
// other depths (30, 16, 15, 8 as 3-3-2) it draws into a shadow that Present converts through per-channel
// tables, exact where a channel has 8 bits or more. (SDL makes no window on a palette visual.) Where none
// of that works, X11FrameProblem says why in words for the user.
#include "host/sdl/sdl_host.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool g_attachFailed = false;

int NoteAttachFailure(Display*, XErrorEvent*)
{
    g_attachFailed = true;
    return 0;
}

// How XRGB becomes the screen's pixel values: a table for each channel.
struct PixelMap {
    bool direct = false;  // 32-bit XRGB already: nothing to convert
    std::array<unsigned long, 256> red{}, green{}, blue{};
};

// The value `level` (0-255) takes in a channel of `mask`, rounded to the channel's own steps.
unsigned long Scaled(int level, unsigned long mask)
{
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return ((static_cast<unsigned long>(level) * max + 127) / 255) << shift;
}

bool TrueColorMap(const Visual& visual, PixelMap& map)
{
    if (visual.red_mask == 0 || visual.green_mask == 0 || visual.blue_mask == 0)
        return false;
    for (int level = 0; level < 256; ++level) {
        map.red[level] = Scaled(level, visual.red_mask);
        map.green[level] = Scaled(level, visual.green_mask);
        map.blue[level] = Scaled(level, visual.blue_mask);
    }
    return true;
}

// An EWMH window manager says it runs on the root window.
bool WindowManagerRuns(Display* display, ::Window root)
{
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                    &data) == Success &&
                 data != nullptr && count == 1;
    if (data)
        XFree(data);
    return found;
}

// The visual's map, or false with why not in `problem`.
bool MapFor(Display* display, const XWindowAttributes& attributes, PixelMap& map, std::string& problem)
{
    const Visual& visual = *attributes.visual;
    // Xlib's `class` field is c_class in C++.
    if ((visual.c_class != TrueColor && visual.c_class != DirectColor) || !TrueColorMap(visual, map)) {
        problem = "the X screen's " + std::to_string(attributes.depth) +
                  "-bit colours are not red, green and blue fields, which this program needs";
        return false;
    }
    map.direct = attributes.depth == 24 && visual.red_mask == 0xFF0000 && visual.green_mask == 0xFF00 &&
                 visual.blue_mask == 0xFF;
    // A colour-ramp visual shows its own colormap only once that is installed, which a window manager does
    // when the window has the focus; with none, nobody else will.
    if (visual.c_class == DirectColor && !WindowManagerRuns(display, attributes.root))
        XInstallColormap(display, attributes.colormap);
    return true;
}

class X11Frame final : public sdlhost::Frame {
public:
    X11Frame(Display* display, ::Window window) : display_(display), window_(window) {}
    ~X11Frame() override;
    bool Make(const XWindowAttributes& attributes, PixelMap map, int width, int height);
    host::Surface Pixels() override;
    void Present(const SDL_Rect& area) override;

private:
    bool ShareImage(Visual* visual, int depth, int width, int height);
    bool PlainImage(Visual* visual, int depth, int width, int height);
    void Convert(const SDL_Rect& area);

    Display* display_;
    ::Window window_;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool shared_ = false;
    PixelMap map_;
    std::vector<uint32_t> shadow_;  // the layer's pixels unless the image is XRGB itself
};

// Shared memory of our own, 0600; false (and nothing left behind) when the server cannot attach it.
bool X11Frame::ShareImage(Visual* visual, int depth, int width, int height)
{
    if (!XShmQueryExtension(display_))
        return false;
    image_ = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm_,
                             static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image_)
        return false;
    const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * height;
    // Between its making and its marking a signal would leave the segment behind until the machine
    // restarts; marked once we are attached, it lives only as long as some process holds it.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shm_.shmid >= 0) {
        shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        if (shm_.shmaddr == reinterpret_cast<char*>(-1))
            shm_.shmaddr = nullptr;
        shmctl(shm_.shmid, IPC_RMID, nullptr);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    bool attached = false;
    if (shm_.shmaddr) {
        // Linux lets the server attach a segment already marked, as long as we hold it.
        shm_.readOnly = False;
        g_attachFailed = false;
        XErrorHandler previous = XSetErrorHandler(NoteAttachFailure);
        XShmAttach(display_, &shm_);
        XSync(display_, False);
        XSetErrorHandler(previous);
        attached = !g_attachFailed;
    }
    if (!attached) {
        if (shm_.shmaddr)
            shmdt(shm_.shmaddr);
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
        return false;
    }
    image_->data = shm_.shmaddr;
    shared_ = true;
    return true;
}

bool X11Frame::PlainImage(Visual* visual, int depth, int width, int height)
{
    image_ = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image_)
        return false;
    image_->data = static_cast<char*>(std::calloc(static_cast<size_t>(image_->bytes_per_line), height));
    return image_->data != nullptr;
}

bool X11Frame::Make(const XWindowAttributes& attributes, PixelMap map, int width, int height)
{
    map_ = std::move(map);
    if (!ShareImage(attributes.visual, attributes.depth, width, height) &&
        !PlainImage(attributes.visual, attributes.depth, width, height))
        return false;
    // The pixel sizes Convert writes, in the machine's own byte order.
    const int bits = image_->bits_per_pixel;
    const int machineOrder = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || (bits > 8 && image_->byte_order != machineOrder))
        return false;
    if (bits != 32)
        map_.direct = false;
    if (!map_.direct)
        shadow_.assign(static_cast<size_t>(width) * height, 0);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    return true;
}

X11Frame::~X11Frame()
{
    if (gc_)
        XFreeGC(display_, gc_);
    if (shared_) {
        XShmDetach(display_, &shm_);
        XSync(display_, False);
        shmdt(shm_.shmaddr);
        image_->data = nullptr;
    }
    if (image_)
        XDestroyImage(image_);  // frees a plain image's pixels
}

host::Surface X11Frame::Pixels()
{
    if (!shadow_.empty())
        return host::Surface{shadow_.data(), image_->width, image_->height, image_->width * 4};
    return host::Surface{reinterpret_cast<uint32_t*>(image_->data), image_->width, image_->height,
                         image_->bytes_per_line};
}

void X11Frame::Convert(const SDL_Rect& area)
{
    const int bytes = image_->bits_per_pixel / 8;
    for (int y = area.y; y < area.y + area.h; ++y) {
        const uint32_t* from = shadow_.data() + static_cast<size_t>(y) * image_->width + area.x;
        auto* to = reinterpret_cast<uint8_t*>(image_->data) + static_cast<size_t>(y) * image_->bytes_per_line +
                   static_cast<size_t>(area.x) * bytes;
        for (int x = 0; x < area.w; ++x, to += bytes) {
            const uint32_t p = from[x];
            const uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            const unsigned long value = map_.red[r] | map_.green[g] | map_.blue[b];
            switch (bytes) {
            case 1:
                to[0] = static_cast<uint8_t>(value);
                break;
            case 2: {
                auto v = static_cast<uint16_t>(value);
                std::memcpy(to, &v, 2);
                break;
            }
            case 3:
                for (int i = 0; i < 3; ++i)
                    to[SDL_BYTEORDER == SDL_LIL_ENDIAN ? i : 2 - i] = static_cast<uint8_t>(value >> (8 * i));
                break;
            default: {
                auto v = static_cast<uint32_t>(value);
                std::memcpy(to, &v, 4);
                break;
            }
            }
        }
    }
}

void X11Frame::Present(const SDL_Rect& area)
{
    if (!shadow_.empty())
        Convert(area);
    const auto w = static_cast<unsigned>(area.w), h = static_cast<unsigned>(area.h);
    if (shared_)
        XShmPutImage(display_, window_, gc_, image_, area.x, area.y, area.x, area.y, w, h, False);
    else
        XPutImage(display_, window_, gc_, image_, area.x, area.y, area.x, area.y, w, h);
    // The server reads shared pixels after the request: it must be done before the layer draws again.
    XSync(display_, False);
}

bool WindowOf(SDL_Window* sdl, Display*& display, ::Window& window, XWindowAttributes& attributes)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    return XGetWindowAttributes(display, window, &attributes) != 0;
}

}  // namespace

namespace sdlhost {

std::unique_ptr<Frame> MakeX11Frame(SDL_Window* sdl, int width, int height)
{
    Display* display = nullptr;
    ::Window window = 0;
    XWindowAttributes attributes;
    PixelMap map;
    std::string problem;
    if (width <= 0 || height <= 0 || !WindowOf(sdl, display, window, attributes) ||
        !MapFor(display, attributes, map, problem))
        return nullptr;
    auto frame = std::make_unique<X11Frame>(display, window);
    if (!frame->Make(attributes, std::move(map), width, height))
        return nullptr;
    return frame;
}

std::string X11FrameProblem(SDL_Window* sdl)
{
    Display* display = nullptr;
    ::Window window = 0;
    XWindowAttributes attributes;
    PixelMap map;
    std::string problem;
    if (WindowOf(sdl, display, window, attributes) && !MapFor(display, attributes, map, problem))
        return problem;
    return {};
}

}  // namespace sdlhost
