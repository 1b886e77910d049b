// The pixel buffers of gdi32's bitmaps (pixel_memory.h): anonymous private mappings from kMapFrom bytes on,
// zeroed heap blocks below.
//
// A mapping of about 2 MiB or more starts on a 2 MiB boundary and asks for huge pages where the system
// gives them: the kernel then zeroes and maps 2 MiB per fault instead of 4 KiB, which is most of the cost of
// fresh memory, and a frame's passes miss the TLB far less. It is rounded up to whole huge pages only when
// that wastes at most an eighth of it; otherwise the tail stays in small pages.
#include "gdi32/pixel_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kHugePage = size_t{2} << 20;

size_t RoundUp(size_t bytes, size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// The mapped length for a buffer of `bytes`.
size_t MappedLength(size_t bytes)
{
    size_t huge = RoundUp(bytes, kHugePage);
    return huge - bytes <= bytes / 8 ? huge : RoundUp(bytes, kPage);
}

void* Map(size_t length)
{
    if (length < kHugePage) {
        void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return memory == MAP_FAILED ? nullptr : memory;
    }
    // Over-map by one huge page, then give back what lies before the first boundary and after the end.
    void* over = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (over == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<char*>(over);
    auto* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
    if (aligned > start)
        munmap(start, static_cast<size_t>(aligned - start));
    size_t after = static_cast<size_t>(start + length + kHugePage - (aligned + length));
    if (after)
        munmap(aligned + length, after);
    madvise(aligned, length, MADV_HUGEPAGE);  // only a hint: without huge pages the mapping still works
    return aligned;
}

}  // namespace

PixelMemory::~PixelMemory()
{
    Free();
}

PixelMemory::PixelMemory(PixelMemory&& other) noexcept
    : pixels_(std::exchange(other.pixels_, nullptr)), bytes_(std::exchange(other.bytes_, 0)),
      mapped_(std::exchange(other.mapped_, false))
{}

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept
{
    if (this != &other) {
        Free();
        pixels_ = std::exchange(other.pixels_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

bool PixelMemory::Allocate(size_t bytes)
{
    Free();
    if (bytes == 0)
        return false;
    void* memory = nullptr;
    bool mapped = kMapsLargeBuffers && bytes >= kMapFrom;
    if (mapped) {
        bytes = MappedLength(bytes);
        memory = Map(bytes);
        if (!memory)
            return false;
    } else {
        // Asked for: not every malloc aligns to 16 (wasm's gives 8).
        memory = std::aligned_alloc(16, RoundUp(bytes, 16));
        if (!memory)
            return false;
        std::memset(memory, 0, bytes);
    }
    pixels_ = static_cast<uint32_t*>(memory);
    bytes_ = bytes;
    mapped_ = mapped;
    return true;
}

void PixelMemory::Free()
{
    if (mapped_)
        munmap(pixels_, bytes_);
    else
        std::free(pixels_);
    pixels_ = nullptr;
    bytes_ = 0;
    mapped_ = false;
}
