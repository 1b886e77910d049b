/*
 * Checks a RIFF WAVE file in memory and describes its samples without copying them. ParseWave
 * tests the header, then walks the chunks once, handing the format chunk to ReadFormat and noting
 * where the data chunk lies. Frames are counted only after the walk, since the two chunks may come
 * in either order. Refusals go through Fail, and the caller's result is filled in only after the
 * last check.
 */
#include "formats/wave_format.h"

#include "formats/little_endian.h"

#include <cstring>

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 1000000;
// KSDATAFORMAT_SUBTYPE_PCM less its first two bytes (the format tag, 1).
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool IsId(const uint8_t* p, const char* id)
{
    return std::memcmp(p, id, 4) == 0;
}

// Returns false so that a check can report and leave in one statement. The reasons passed here are
// string literals, so the pointer stays valid after the call.
bool Fail(const char** why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

// The caller must have checked that size bytes lie at body. Fields are written to out before they
// are checked, so a failure leaves it partly filled; ParseWave passes a local and drops it.
bool ReadFormat(const uint8_t* body, uint32_t size, WaveFormat& out, const char** why)
{
    if (size < 16)
        return Fail(why, "the format chunk is shorter than 16 bytes");
    uint16_t tag = ReadLe16(body);
    if (tag == kFormatExtensible) {
        // 16 basic bytes, the 2-byte extension size and the 22 bytes it announces make 40.
        if (size < 40 || ReadLe16(body + 16) < 22)
            return Fail(why, "the extensible format chunk is cut short");
        if (ReadLe16(body + 24) != kFormatPcm || std::memcmp(body + 26, kPcmGuidTail, sizeof kPcmGuidTail) != 0)
            return Fail(why, "the samples are not PCM (extensible sub-format)");
    } else if (tag != kFormatPcm) {
        return Fail(why, "the samples are not PCM (format tag)");
    }
    out.channels = ReadLe16(body + 2);
    uint32_t rate = ReadLe32(body + 4);
    out.blockAlign = ReadLe16(body + 12);
    out.bitsPerSample = ReadLe16(body + 14);
    if (out.channels < 1 || out.channels > 2)
        return Fail(why, "the sound is neither mono nor stereo");
    if (out.bitsPerSample != 8 && out.bitsPerSample != 16)
        return Fail(why, "the samples are neither 8 nor 16 bits");
    if (rate < 1 || rate > kMaxSampleRate)
        return Fail(why, "the sample rate is not between 1 and 1,000,000");
    // Lets through only 1, 2 or 4, so blockAlign is not 0 when ParseWave divides by it.
    if (out.blockAlign != out.channels * out.bitsPerSample / 8)
        return Fail(why, "the block alignment does not match the channels and bits");
    out.sampleRate = static_cast<int>(rate);
    return true;
}

}  // namespace

bool ParseWave(const void* data, size_t size, WaveFormat& out, const char** why)
{
    out = WaveFormat{};
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < 12 || !IsId(bytes, "RIFF") || !IsId(bytes + 8, "WAVE"))
        return Fail(why, "not a RIFF WAVE file");
    // The size field counts from byte 8. In 64 bits the sum cannot wrap, even for 0xFFFFFFFF.
    uint64_t end = 8 + uint64_t{ReadLe32(bytes + 4)};
    if (end < 12)
        return Fail(why, "the RIFF size is smaller than its form type");
    if (end > size)
        return Fail(why, "the RIFF size runs past the end of the data");

    WaveFormat format;
    bool haveFormat = false;
    const uint8_t* samples = nullptr;
    uint32_t sampleBytes = 0;
    uint64_t at = 12;
    while (at < end) {
        if (end - at < 8)
            return Fail(why, "bytes after the last chunk are too few for a chunk");
        const uint8_t* chunk = bytes + at;
        uint32_t chunkSize = ReadLe32(chunk + 4);
        uint64_t body = at + 8;
        // At least 8 bytes were left at the chunk's start, so end - body cannot go below zero.
        if (chunkSize > end - body)
            return Fail(why, "a chunk runs past the end of the RIFF");
        if (IsId(chunk, "fmt ")) {
            if (haveFormat)
                return Fail(why, "two format chunks");
            if (!ReadFormat(bytes + body, chunkSize, format, why))
                return false;
            haveFormat = true;
        } else if (IsId(chunk, "data")) {
            if (samples)
                return Fail(why, "two data chunks");
            samples = bytes + body;
            sampleBytes = chunkSize;
        }
        // The pad byte after an odd-sized chunk; the last chunk may end without it.
        at = body + chunkSize + (chunkSize & 1);
        if (at == end + 1)
            break;
    }
    if (!haveFormat)
        return Fail(why, "no format chunk");
    if (!samples)
        return Fail(why, "no data chunk");
    // Must follow the check for a format chunk: without one, blockAlign is still 0 and this would
    // divide by zero.
    if (sampleBytes / format.blockAlign == 0)
        return Fail(why, "the data chunk holds not one whole frame");
    // Points into the caller's data, which must outlive any use of the samples.
    format.samples = samples;
    format.frames = sampleBytes / format.blockAlign;
    out = format;
    return true;
}
