// Bitmap pixel memory: every buffer starts zeroed and writable end to end, large ones are mappings of their
// own that go back to the system when freed, and a storm of large bitmaps leaves resident memory where it
// was.
#include "gdi_fixture.h"

#include "gdi32/pixel_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// True while the page holding `address` is mapped in this process.
bool Mapped(const void* address)
{
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) / page * page);
    return mincore(start, 1, &resident) == 0 || errno != ENOMEM;
}

long ResidentBytes()
{
#if defined(__wasm__)
    // The module's memory, which never shrinks: what a leak would grow.
    return static_cast<long>(__builtin_wasm_memory_size(0) * 65536);
#else
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
#endif
}

TEST(PixelMemory, BuffersStartZeroedAndLargeOnesGoBackToTheSystem)
{
    const size_t big = PixelMemory::kMapFrom;
    const struct {
        size_t bytes;
        bool mapped;
    } cases[] = {
        {4, false},
        {big - 4, false},
        {big, true},
        {692 * 689 * 4, true},          // rounded up to one huge page
        {(size_t{2} << 20) + 4, true},  // its tail stays in small pages
        {1920 * 1080 * 4 + 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        PixelMemory memory;
        ASSERT_TRUE(memory.Allocate(c.bytes));
        auto* bytes = reinterpret_cast<unsigned char*>(memory.data());
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(memory.mapped(), c.mapped && PixelMemory::kMapsLargeBuffers);
        EXPECT_GE(memory.size(), c.bytes);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % (memory.mapped() ? 4096 : 16), 0u);
        size_t nonZero = 0;
        for (size_t i = 0; i < c.bytes; ++i)
            nonZero += bytes[i] != 0;
        EXPECT_EQ(nonZero, 0u);
        std::memset(bytes, 0xA5, c.bytes);

        PixelMemory moved(std::move(memory));
        EXPECT_EQ(memory.data(), nullptr);
        EXPECT_EQ(reinterpret_cast<unsigned char*>(moved.data()), bytes);
        EXPECT_EQ(bytes[c.bytes - 1], 0xA5);
        moved = PixelMemory();
        if (c.mapped && PixelMemory::kMapsLargeBuffers) {
            EXPECT_FALSE(Mapped(bytes));
            EXPECT_FALSE(Mapped(bytes + c.bytes - 1));
        }
    }
    PixelMemory none;
    EXPECT_FALSE(none.Allocate(0));
    EXPECT_EQ(none.data(), nullptr);
}

// What a storm of window resizes does to the back buffer: each one freed and a differently sized one made.
TEST(PixelMemory, AStormOfLargeBitmapsLeavesResidentMemoryFlat)
{
    Canvas window(1, 1);
    long before = ResidentBytes();
    HBITMAP previous = nullptr;
    for (int i = 0; i < 150; ++i) {
        int width = 400 + (i * 397) % 1700, height = 300 + (i * 211) % 1000;
        HBITMAP hbm = CreateCompatibleBitmap(window.hdc, width, height);
        GdiPixels bits{};
        ASSERT_TRUE(GdiBitmapBits(hbm, bits));
        std::memset(bits.bits, 0x5A, static_cast<size_t>(bits.pitch) * bits.height);  // every page resident
        DeleteObject(previous);
        previous = hbm;
    }
    DeleteObject(previous);
    long grown = ResidentBytes() - before;
    EXPECT_LT(grown, 8L << 20) << "resident memory grew by " << (grown >> 20) << " MiB";
}

}  // namespace
