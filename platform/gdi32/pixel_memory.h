// Where bitmap pixels live. A large buffer is its own anonymous mapping: it comes from the system already
// zeroed (no clearing pass before a decoder overwrites it) and goes back to the system when freed, so a storm
// of resizes leaves no freed back buffers behind in the heap. Small ones come from the heap, zeroed. In wasm,
// whose memory only grows and whose mappings are heap blocks that cannot be given back in part, every buffer
// comes from the heap.
#pragma once

#include <cstddef>
#include <cstdint>

class PixelMemory {
public:
    PixelMemory() = default;
    ~PixelMemory();
    PixelMemory(PixelMemory&& other) noexcept;
    PixelMemory& operator=(PixelMemory&& other) noexcept;
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;

    // Replaces the buffer with `bytes` zero bytes, 16-byte aligned (page-aligned when mapped). False when it
    // cannot be had; the old buffer is freed either way.
    bool Allocate(size_t bytes);

    uint32_t* data() const { return pixels_; }
    size_t size() const { return bytes_; }  // at least what was asked for
    bool mapped() const { return mapped_; }

    // From this size on, a buffer is mapped, where buffers are mapped at all.
    static constexpr size_t kMapFrom = 128 * 1024;
#if defined(__wasm__)
    static constexpr bool kMapsLargeBuffers = false;
#else
    static constexpr bool kMapsLargeBuffers = true;
#endif

private:
    void Free();

    uint32_t* pixels_ = nullptr;
    size_t bytes_ = 0;
    bool mapped_ = false;
};
