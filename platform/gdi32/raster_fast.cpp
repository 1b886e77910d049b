// The raster fast paths, a table by operation and forms, and the switch that turns them off.
//
// Each covers one operation between buffers that do not overlap, works a row at a time on 16-byte lanes
// (the compiler's portable vector types, SSE2 on x86; long fills use the x86 string store where there is
// one) and must equal the generic path bit for bit.
#include "gdi32/raster.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool g_fastPaths = true;

typedef uint32_t Lanes __attribute__((vector_size(16)));

inline Lanes Load(const uint32_t* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(uint32_t* p, Lanes v)
{
    std::memcpy(p, &v, sizeof v);
}

// Asks for the line 2 KiB ahead of a pass. A tick finds its buffers out of the caches (100 ms of other work
// since the last one), and the processor's own prefetcher starts afresh at every 4 KiB: asking ahead
// measured a third faster on cold buffers, and costs nothing on warm ones. A prefetch never faults, so it may
// run past the end of a buffer.
inline void Ahead(const void* p)
{
    __builtin_prefetch(static_cast<const char*>(p) + 2048, 0, 3);
}

inline void AheadForWriting(void* p)
{
    __builtin_prefetch(static_cast<char*>(p) + 2048, 1, 3);
}

struct Copy {
    template <typename T>
    static T Apply(T, T s)
    {
        return s;
    }
};

struct And {
    template <typename T>
    static T Apply(T d, T s)
    {
        return d & s;
    }
};

struct Or {
    template <typename T>
    static T Apply(T d, T s)
    {
        return d | s;
    }
};

uint32_t* DstRow(const GdiBlit& blit, int row)
{
    return reinterpret_cast<uint32_t*>(blit.dst.bits + static_cast<size_t>(blit.dstY + row) * blit.dst.pitch) +
           blit.dstX;
}

const uint8_t* SrcRow(const GdiBlit& blit, int row)
{
    return blit.src.bits + static_cast<size_t>(blit.srcY + row) * blit.src.pitch;
}

// Where an operation that reads its destination reads it (blit.h).
const uint32_t* BeforeRow(const GdiBlit& blit, int row)
{
    if (!blit.dstBefore.bits)
        return DstRow(blit, row);
    return reinterpret_cast<const uint32_t*>(blit.dstBefore.bits +
                                             static_cast<size_t>(blit.dstBeforeY + row) * blit.dstBefore.pitch) +
           blit.dstBeforeX;
}

}  // namespace

void GdiStreamRow(uint8_t* to, const uint8_t* from, size_t bytes)
{
#if defined(__SSE2__)
    size_t head = (16 - (reinterpret_cast<uintptr_t>(to) & 15)) & 15;
    if (head > bytes)
        head = bytes;
    std::memcpy(to, from, head);
    size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
        Ahead(from + i);
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 32));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + 48), d);
    }
    for (; i + 16 <= bytes; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    std::memcpy(to + i, from + i, bytes - i);
#else
    std::memcpy(to, from, bytes);
#endif
}

void GdiStreamed()
{
#if defined(__SSE2__)
    _mm_sfence();  // the streamed stores are seen before anything the caller does next
#endif
}

void GdiRgbaRow(uint32_t* to, const uint32_t* from, size_t count)
{
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        Ahead(from + i);
        const Lanes a = Load(from + i), b = Load(from + i + 4);
        Store(to + i, 0xFF000000u | GdiRedBlueSwapped(a));
        Store(to + i + 4, 0xFF000000u | GdiRedBlueSwapped(b));
    }
    for (; i < count; ++i)
        to[i] = GdiRgbaFromXrgb(from[i]);
}

namespace {

void CopyRow(uint8_t* to, const uint8_t* from, size_t bytes)
{
    size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        Ahead(from + i);
        AheadForWriting(to + i);
        Lanes a, b, c, d;
        std::memcpy(&a, from + i, 16);
        std::memcpy(&b, from + i + 16, 16);
        std::memcpy(&c, from + i + 32, 16);
        std::memcpy(&d, from + i + 48, 16);
        std::memcpy(to + i, &a, 16);
        std::memcpy(to + i + 16, &b, 16);
        std::memcpy(to + i + 32, &c, 16);
        std::memcpy(to + i + 48, &d, 16);
    }
    std::memcpy(to + i, from + i, bytes - i);
}

void CopyXrgb(const GdiBlit& blit)
{
    size_t rowBytes = static_cast<size_t>(blit.width) * 4;
    const uint8_t* from = SrcRow(blit, 0) + static_cast<size_t>(blit.srcX) * 4;
    uint8_t* to = reinterpret_cast<uint8_t*>(DstRow(blit, 0));
    if (blit.dstShown && rowBytes * blit.height >= kGdiStreamFrom) {
        for (int row = 0; row < blit.height; ++row)
            GdiStreamRow(to + static_cast<size_t>(row) * blit.dst.pitch,
                         from + static_cast<size_t>(row) * blit.src.pitch, rowBytes);
        GdiStreamed();
        return;
    }
    if (blit.src.pitch == blit.dst.pitch && static_cast<size_t>(blit.dst.pitch) == rowBytes) {
        CopyRow(to, from, rowBytes * blit.height);
        return;
    }
    for (int row = 0; row < blit.height; ++row)
        CopyRow(to + static_cast<size_t>(row) * blit.dst.pitch, from + static_cast<size_t>(row) * blit.src.pitch,
                rowBytes);
}

void CopyXrgbToRgba(const GdiBlit& blit)
{
    for (int row = 0; row < blit.height; ++row)
        GdiRgbaRow(DstRow(blit, row), reinterpret_cast<const uint32_t*>(SrcRow(blit, row)) + blit.srcX,
                   static_cast<size_t>(blit.width));
}

template <typename Op>
void XrgbToXrgb(const GdiBlit& blit)
{
    int n = blit.width;
    for (int row = 0; row < blit.height; ++row) {
        uint32_t* d = DstRow(blit, row);
        const uint32_t* before = BeforeRow(blit, row);
        const uint32_t* s = reinterpret_cast<const uint32_t*>(SrcRow(blit, row)) + blit.srcX;
        int i = 0;
        for (; i + 16 <= n; i += 16) {
            Ahead(s + i);
            Ahead(before + i);
            AheadForWriting(d + i);
            Store(d + i, Op::Apply(Load(before + i), Load(s + i)));
            Store(d + i + 4, Op::Apply(Load(before + i + 4), Load(s + i + 4)));
            Store(d + i + 8, Op::Apply(Load(before + i + 8), Load(s + i + 8)));
            Store(d + i + 12, Op::Apply(Load(before + i + 12), Load(s + i + 12)));
        }
        for (; i + 8 <= n; i += 8) {
            Store(d + i, Op::Apply(Load(before + i), Load(s + i)));
            Store(d + i + 4, Op::Apply(Load(before + i + 4), Load(s + i + 4)));
        }
        for (; i < n; ++i)
            d[i] = Op::Apply(before[i], s[i]);
    }
}

// A monochrome source is expanded to the destination's text colour (0 bits) and background colour (1 bits)
// through a table of the sixteen 4-pixel patterns a half-byte can hold: eight pixels per source byte.
template <typename Op>
void MonoToXrgb(const GdiBlit& blit)
{
    const uint32_t text = blit.textPixel;
    const uint32_t diff = blit.textPixel ^ blit.bkPixel;
    // Whole lanes at a time: a lane written alone and read back as a vector stalls in wasm, once per row.
    const Lanes bitOfLane = {3, 2, 1, 0};
    Lanes patterns[16];
    for (uint32_t n = 0; n < 16; ++n) {
        const Lanes half = {n, n, n, n};
        patterns[n] = text ^ (diff & (0u - ((half >> bitOfLane) & 1u)));
    }
    int n = blit.width;
    for (int row = 0; row < blit.height; ++row) {
        uint32_t* d = DstRow(blit, row);
        const uint32_t* before = BeforeRow(blit, row);
        const uint8_t* s = SrcRow(blit, row);
        int x = blit.srcX;
        int i = 0;
        for (; i < n && ((x + i) & 7); ++i)
            d[i] = Op::Apply(before[i], text ^ (diff & (0u - ((s[(x + i) >> 3] >> (7 - ((x + i) & 7))) & 1))));
        const uint8_t* bytes = s + ((x + i) >> 3);
        for (; i + 16 <= n; i += 16, bytes += 2) {
            Ahead(before + i);
            AheadForWriting(d + i);
            uint32_t b0 = bytes[0], b1 = bytes[1];
            Lanes p0 = patterns[b0 >> 4], p1 = patterns[b0 & 15], p2 = patterns[b1 >> 4], p3 = patterns[b1 & 15];
            Store(d + i, Op::Apply(Load(before + i), p0));
            Store(d + i + 4, Op::Apply(Load(before + i + 4), p1));
            Store(d + i + 8, Op::Apply(Load(before + i + 8), p2));
            Store(d + i + 12, Op::Apply(Load(before + i + 12), p3));
        }
        for (; i + 8 <= n; i += 8, ++bytes) {
            uint32_t b = *bytes;
            Store(d + i, Op::Apply(Load(before + i), patterns[b >> 4]));
            Store(d + i + 4, Op::Apply(Load(before + i + 4), patterns[b & 15]));
        }
        for (; i < n; ++i)
            d[i] = Op::Apply(before[i], text ^ (diff & (0u - ((s[(x + i) >> 3] >> (7 - ((x + i) & 7))) & 1))));
    }
}

}  // namespace

// On x86 the string store is used for long runs: the processor writes whole cache lines without reading
// them first, as memset does, which the lane loop cannot.
void GdiFillRun(uint32_t* d, size_t n, uint32_t p)
{
#if defined(__x86_64__) || defined(__i386__)
    if (n >= 256) {
        asm volatile("rep stosl" : "+D"(d), "+c"(n) : "a"(p) : "memory");
        return;
    }
#endif
    const Lanes lanes = {p, p, p, p};
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        Store(d + i, lanes);
        Store(d + i + 4, lanes);
    }
    for (; i < n; ++i)
        d[i] = p;
}

namespace {

void FillXrgb(const GdiBlit& blit)
{
    size_t n = static_cast<size_t>(blit.width);
    if (static_cast<size_t>(blit.dst.pitch) == n * 4) {
        GdiFillRun(DstRow(blit, 0), n * blit.height, blit.pattern);  // whole rows: one run
        return;
    }
    for (int row = 0; row < blit.height; ++row)
        GdiFillRun(DstRow(blit, row), n, blit.pattern);
}

void FillRgba(const GdiBlit& blit)
{
    GdiBlit converted = blit;
    converted.pattern = GdiRgbaFromXrgb(blit.pattern);
    FillXrgb(converted);
}

struct FastPath {
    uint8_t rop3;
    int srcBits;  // 0: no source
    int dstBits;
    bool dstRgba;  // a surface in a canvas's byte order
    void (*run)(const GdiBlit&);
};

// A canvas-ordered surface is only shown onto or filled in a frame; whatever else it takes, or gives as a
// source, goes the generic way.
const FastPath kFastPaths[] = {
    {kSrcCopy, 32, 32, false, CopyXrgb},        {kSrcAnd, 32, 32, false, XrgbToXrgb<And>},
    {kSrcPaint, 32, 32, false, XrgbToXrgb<Or>}, {kSrcCopy, 1, 32, false, MonoToXrgb<Copy>},
    {kSrcAnd, 1, 32, false, MonoToXrgb<And>},   {kSrcPaint, 1, 32, false, MonoToXrgb<Or>},
    {kPatCopy, 0, 32, false, FillXrgb},         {kSrcCopy, 32, 32, true, CopyXrgbToRgba},
    {kPatCopy, 0, 32, true, FillRgba},
};

}  // namespace

bool GdiRasterizeFast(const GdiBlit& blit)
{
    int srcBits = blit.src.bits ? blit.src.bitsPerPixel : 0;
    if (srcBits && blit.src.bits == blit.dst.bits)
        return false;  // one buffer: the generic path orders the walk
    if (srcBits && blit.src.rgba)
        return false;
    for (const FastPath& path : kFastPaths) {
        if (path.rop3 == blit.rop3 && path.srcBits == srcBits && path.dstBits == blit.dst.bitsPerPixel &&
            path.dstRgba == blit.dst.rgba) {
            path.run(blit);
            return true;
        }
    }
    return false;
}

void GdiRasterize(const GdiBlit& blit)
{
    if (!g_fastPaths || !GdiRasterizeFast(blit))
        GdiRasterizeGeneric(blit);
}

void GdiSetFastPaths(bool enabled)
{
    g_fastPaths = enabled;
}

bool GdiFastPaths()
{
    return g_fastPaths;
}
