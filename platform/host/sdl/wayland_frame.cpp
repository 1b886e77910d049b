// The window's frame on Wayland, where SDL 2.26 has no window surface of its own without GL: the layer draws
// into plain memory, and Present copies only what was drawn into one of three wl_shm buffers and damages
// only that. A buffer the compositor still reads is never written; each one remembers what it has missed
// since it was last shown, and gets that too when it is next used. The buffers live in one memfd, private
// to this process and the compositor, and go with them.
//
// Objects of our own (the registry, wl_shm, the buffers) are on an event queue of their own, so SDL's event
// pump never runs our listeners and we never run SDL's. Nothing is attached before the window is shown:
// xdg-shell forbids a buffer on a surface before its first configure, which SDL waits for when it shows.
#include "host/sdl/sdl_host.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kBuffers = 3;
// How long Present waits for the compositor to give a buffer back before it leaves the frame for the next.
constexpr int kReleaseWaitMs = 100;

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b)
{
    if (SDL_RectEmpty(&a))
        return b;
    if (SDL_RectEmpty(&b))
        return a;
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

class WaylandFrame final : public sdlhost::Frame {
public:
    WaylandFrame(SDL_Window* sdl, wl_display* display, wl_surface* surface)
        : sdl_(sdl), display_(display), surface_(surface)
    {}
    ~WaylandFrame() override;
    bool Make(int width, int height);
    host::Surface Pixels() override { return host::Surface{shadow_.data(), width_, height_, width_ * 4}; }
    void Present(const SDL_Rect& area) override;
    void Refresh() override;

    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void GlobalRemoved(void*, wl_registry*, uint32_t) {}
    static void Released(void* data, wl_buffer*);

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        uint32_t* pixels = nullptr;
        bool busy = false;  // the compositor may read it
        SDL_Rect missed{};  // drawn since it last was
    };

    Buffer* FreeBuffer();

    SDL_Window* sdl_;
    wl_display* display_;
    wl_surface* surface_;
    wl_event_queue* queue_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    void* memory_ = nullptr;
    size_t bytes_ = 0;
    int width_ = 0, height_ = 0;
    std::array<Buffer, kBuffers> buffers_{};
    std::vector<uint32_t> shadow_;
    SDL_Rect late_{};     // drawn but not yet shown, for want of a free buffer
    bool shown_ = false;  // a buffer has been attached
};

const wl_registry_listener kRegistryListener{WaylandFrame::Global, WaylandFrame::GlobalRemoved};
const wl_buffer_listener kBufferListener{WaylandFrame::Released};

void WaylandFrame::Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* frame = static_cast<WaylandFrame*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && frame->shm_ == nullptr)
        frame->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void WaylandFrame::Released(void* data, wl_buffer*)
{
    static_cast<Buffer*>(data)->busy = false;
}

bool WaylandFrame::Make(int width, int height)
{
    queue_ = wl_display_create_queue(display_);
    auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (queue_ == nullptr || display == nullptr)
        return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue_);
    registry_ = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    if (wl_display_roundtrip_queue(display_, queue_) < 0 || shm_ == nullptr)
        return false;

    width_ = width;
    height_ = height;
    const size_t one = static_cast<size_t>(width) * height * 4;
    bytes_ = one * kBuffers;
    if (bytes_ > INT32_MAX)
        return false;
    int fd = memfd_create("frame", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    if (ftruncate(fd, static_cast<off_t>(bytes_)) != 0) {
        close(fd);
        return false;
    }
    memory_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory_ == MAP_FAILED) {
        memory_ = nullptr;
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(bytes_));
    close(fd);  // the compositor has its own
    for (int i = 0; i < kBuffers; ++i) {
        Buffer& b = buffers_[static_cast<size_t>(i)];
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(one * i), width, height, width * 4,
                                             WL_SHM_FORMAT_XRGB8888);
        b.pixels = reinterpret_cast<uint32_t*>(static_cast<char*>(memory_) + one * i);
        b.missed = SDL_Rect{0, 0, width, height};
        wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    }
    wl_shm_pool_destroy(pool);  // the buffers keep the memory
    shadow_.assign(static_cast<size_t>(width) * height, 0);
    return true;
}

WaylandFrame::~WaylandFrame()
{
    for (Buffer& b : buffers_) {
        if (b.buffer)
            wl_buffer_destroy(b.buffer);
    }
    if (shm_)
        wl_shm_destroy(shm_);
    if (registry_)
        wl_registry_destroy(registry_);
    if (memory_)
        munmap(memory_, bytes_);
    wl_display_flush(display_);
    if (queue_)
        wl_event_queue_destroy(queue_);
}

// A buffer the compositor has given back, waiting a little for one if it holds them all.
WaylandFrame::Buffer* WaylandFrame::FreeBuffer()
{
    wl_display_dispatch_queue_pending(display_, queue_);
    const uint64_t until = SDL_GetTicks64() + kReleaseWaitMs;
    for (;;) {
        for (Buffer& b : buffers_) {
            if (!b.busy)
                return &b;
        }
        const uint64_t now = SDL_GetTicks64();
        if (now >= until)
            return nullptr;
        while (wl_display_prepare_read_queue(display_, queue_) != 0)
            wl_display_dispatch_queue_pending(display_, queue_);
        wl_display_flush(display_);
        pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(until - now)) > 0)
            wl_display_read_events(display_);
        else
            wl_display_cancel_read(display_);
        wl_display_dispatch_queue_pending(display_, queue_);
    }
}

void WaylandFrame::Present(const SDL_Rect& area)
{
    // Before SDL has shown the window its surface has no role yet, and a buffer on it is a protocol error.
    if (!(SDL_GetWindowFlags(sdl_) & SDL_WINDOW_SHOWN)) {
        late_ = Union(late_, area);
        return;
    }
    Buffer* buffer = FreeBuffer();
    const SDL_Rect changed = Union(late_, area);
    if (buffer == nullptr) {
        late_ = changed;
        return;
    }
    late_ = SDL_Rect{};
    const SDL_Rect copy = Union(changed, buffer->missed);
    for (int y = copy.y; y < copy.y + copy.h; ++y) {
        const size_t at = static_cast<size_t>(y) * width_ + copy.x;
        std::memcpy(buffer->pixels + at, shadow_.data() + at, static_cast<size_t>(copy.w) * 4);
    }
    for (Buffer& other : buffers_)
        other.missed = Union(other.missed, changed);
    buffer->missed = SDL_Rect{};
    buffer->busy = true;
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    shown_ = true;
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface_, changed.x, changed.y, changed.w, changed.h);
    else
        wl_surface_damage(surface_, changed.x, changed.y, changed.w, changed.h);
    wl_surface_commit(surface_);
    wl_display_flush(display_);
}

// Decorations are subsurfaces whose new state, and the acknowledged configure, take effect only with a
// commit of the window's own surface: a window that draws nothing more (the message box) would keep its
// title bar unseen.
void WaylandFrame::Refresh()
{
    if (!shown_)
        return;
    wl_surface_commit(surface_);
    wl_display_flush(display_);
}

}  // namespace

namespace sdlhost {

std::unique_ptr<Frame> MakeWaylandFrame(SDL_Window* sdl, int width, int height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (width <= 0 || height <= 0 || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return nullptr;
    auto frame = std::make_unique<WaylandFrame>(sdl, info.info.wl.display, info.info.wl.surface);
    if (!frame->Make(width, height))
        return nullptr;
    return frame;
}

}  // namespace sdlhost
