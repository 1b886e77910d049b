// The window's frame on X11, in shared memory private to this user. SDL's own window surface would put it
// in a segment that every account on the machine may attach (mode 0777), reading and writing what the
// window shows; this one is made 0600 and marked for removal as soon as the X server has attached it, so
// it goes when both sides let go. Where shared memory cannot be had (a remote display, a server that may
// not attach it), the frame is plain memory sent with XPutImage; where the window's visual is not one
// SDL can convert to, there is no frame and the host uses SDL's window surface.
//
// Xlib and its shared-memory extension are reached through the libraries SDL loads on X11, so the host
// gains no link dependency.
#include "host/sdl/sdl_host.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Xlib {
    bool loaded = false;
    Status (*getWindowAttributes)(Display*, ::Window, XWindowAttributes*);
    GC (*createGC)(Display*, Drawable, unsigned long, XGCValues*);
    int (*freeGC)(Display*, GC);
    int (*sync)(Display*, Bool);
    XErrorHandler (*setErrorHandler)(XErrorHandler);
    XImage* (*createImage)(Display*, Visual*, unsigned, int, int, char*, unsigned, unsigned, int, int);
    int (*putImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    Bool (*shmQueryExtension)(Display*);
    XImage* (*shmCreateImage)(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned, unsigned);
    Bool (*shmAttach)(Display*, XShmSegmentInfo*);
    Bool (*shmDetach)(Display*, XShmSegmentInfo*);
    Bool (*shmPutImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
};

template <typename F>
bool Find(void* library, const char* name, F& function)
{
    function = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

const Xlib& Library()
{
    static Xlib xlib = [] {
        Xlib x{};
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xext = dlopen("libXext.so.6", RTLD_NOW);
        x.loaded = Find(x11, "XGetWindowAttributes", x.getWindowAttributes) && Find(x11, "XCreateGC", x.createGC) &&
                   Find(x11, "XFreeGC", x.freeGC) && Find(x11, "XSync", x.sync) &&
                   Find(x11, "XSetErrorHandler", x.setErrorHandler) && Find(x11, "XCreateImage", x.createImage) &&
                   Find(x11, "XPutImage", x.putImage);
        // Without the extension the frame is plain memory.
        if (!(Find(xext, "XShmQueryExtension", x.shmQueryExtension) &&
              Find(xext, "XShmCreateImage", x.shmCreateImage) && Find(xext, "XShmAttach", x.shmAttach) &&
              Find(xext, "XShmDetach", x.shmDetach) && Find(xext, "XShmPutImage", x.shmPutImage)))
            x.shmQueryExtension = nullptr;
        return x;  // both stay loaded for the process's life
    }();
    return xlib;
}

bool g_attachFailed = false;

int NoteAttachFailure(Display*, XErrorEvent*)
{
    g_attachFailed = true;
    return 0;
}

}  // namespace

namespace sdlhost {

struct X11Frame {
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;  // the image's; not XRGB: the layer draws into `shadow`
    std::vector<uint32_t> shadow;
};

namespace {

// Shared memory of our own, 0600; false (and nothing left behind) when the server cannot attach it.
bool ShareImage(const Xlib& x, X11Frame& frame, Visual* visual, int depth, int width, int height)
{
    if (!x.shmQueryExtension || !x.shmQueryExtension(frame.display))
        return false;
    frame.image = x.shmCreateImage(frame.display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &frame.shm,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!frame.image)
        return false;
    const size_t bytes = static_cast<size_t>(frame.image->bytes_per_line) * height;
    frame.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (frame.shm.shmid >= 0) {
        frame.shm.shmaddr = static_cast<char*>(shmat(frame.shm.shmid, nullptr, 0));
        if (frame.shm.shmaddr == reinterpret_cast<char*>(-1))
            frame.shm.shmaddr = nullptr;
    }
    bool attached = false;
    if (frame.shm.shmaddr) {
        frame.shm.readOnly = False;
        g_attachFailed = false;
        XErrorHandler previous = x.setErrorHandler(NoteAttachFailure);
        x.shmAttach(frame.display, &frame.shm);
        x.sync(frame.display, False);
        x.setErrorHandler(previous);
        attached = !g_attachFailed;
    }
    if (frame.shm.shmid >= 0)
        shmctl(frame.shm.shmid, IPC_RMID, nullptr);  // gone once both sides detach, whatever happens
    if (!attached) {
        if (frame.shm.shmaddr)
            shmdt(frame.shm.shmaddr);
        frame.image->data = nullptr;
        XDestroyImage(frame.image);
        frame.image = nullptr;
        return false;
    }
    frame.image->data = frame.shm.shmaddr;
    frame.shared = true;
    return true;
}

bool PlainImage(const Xlib& x, X11Frame& frame, Visual* visual, int depth, int width, int height)
{
    frame.image = x.createImage(frame.display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!frame.image)
        return false;
    frame.image->data = static_cast<char*>(std::calloc(static_cast<size_t>(frame.image->bytes_per_line), height));
    return frame.image->data != nullptr;
}

}  // namespace

X11Frame* MakeX11Frame(SDL_Window* sdl, int width, int height)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0 || width <= 0 || height <= 0)
        return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    const Xlib& x = Library();
    if (!x.loaded)
        return nullptr;
    XWindowAttributes attributes;
    if (!x.getWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return nullptr;

    auto* frame = new X11Frame;
    frame->display = info.info.x11.display;
    frame->window = info.info.x11.window;
    if (!ShareImage(x, *frame, attributes.visual, attributes.depth, width, height) &&
        !PlainImage(x, *frame, attributes.visual, attributes.depth, width, height)) {
        FreeX11Frame(frame);
        return nullptr;
    }
    const XImage& image = *frame->image;
    frame->format =
        SDL_MasksToPixelFormatEnum(image.bits_per_pixel, static_cast<Uint32>(image.red_mask),
                                   static_cast<Uint32>(image.green_mask), static_cast<Uint32>(image.blue_mask), 0);
    if (frame->format == SDL_PIXELFORMAT_UNKNOWN) {
        FreeX11Frame(frame);
        return nullptr;
    }
    if (frame->format != SDL_PIXELFORMAT_RGB888)
        frame->shadow.assign(static_cast<size_t>(width) * height, 0);
    frame->gc = x.createGC(frame->display, frame->window, 0, nullptr);
    return frame;
}

void FreeX11Frame(X11Frame* frame)
{
    if (!frame)
        return;
    const Xlib& x = Library();
    if (frame->gc)
        x.freeGC(frame->display, frame->gc);
    if (frame->shared) {
        x.shmDetach(frame->display, &frame->shm);
        x.sync(frame->display, False);
        shmdt(frame->shm.shmaddr);
        frame->image->data = nullptr;
    }
    if (frame->image)
        XDestroyImage(frame->image);  // frees a plain image's pixels
    delete frame;
}

host::Surface X11FrameSurface(X11Frame* frame)
{
    const XImage& image = *frame->image;
    if (!frame->shadow.empty())
        return host::Surface{frame->shadow.data(), image.width, image.height, image.width * 4};
    return host::Surface{reinterpret_cast<uint32_t*>(image.data), image.width, image.height, image.bytes_per_line};
}

void PresentX11Frame(X11Frame* frame, const SDL_Rect& area)
{
    const Xlib& x = Library();
    XImage& image = *frame->image;
    if (!frame->shadow.empty()) {
        const auto* from = reinterpret_cast<const uint8_t*>(frame->shadow.data()) +
                           (static_cast<size_t>(area.y) * image.width + area.x) * 4;
        auto* to = reinterpret_cast<uint8_t*>(image.data) + static_cast<size_t>(area.y) * image.bytes_per_line +
                   static_cast<size_t>(area.x) * (image.bits_per_pixel / 8);
        SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGB888, from, image.width * 4, frame->format, to,
                          image.bytes_per_line);
    }
    const auto w = static_cast<unsigned>(area.w), h = static_cast<unsigned>(area.h);
    if (frame->shared)
        x.shmPutImage(frame->display, frame->window, frame->gc, &image, area.x, area.y, area.x, area.y, w, h, False);
    else
        x.putImage(frame->display, frame->window, frame->gc, &image, area.x, area.y, area.x, area.y, w, h);
    // The server reads shared pixels after the request: it must be done before the layer draws again.
    x.sync(frame->display, False);
}

}  // namespace sdlhost
