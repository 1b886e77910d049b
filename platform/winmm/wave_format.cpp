/*
 * Finds the PCM format and the sample data in a RIFF WAVE image held in memory. ParseWave checks
 * the header, then walks the chunks by their size fields: ReadFormat decodes "fmt ", "data" is
 * only noted, and other chunks are stepped over. Frames are counted after the walk, so those two
 * may come in either order. No samples are copied: the result points into the caller's bytes,
 * which must outlive it.
 */
#include "winmm/wave_format.h"

#include "common/little_endian.h"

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

bool ReadFormat(const uint8_t* body, uint32_t size, WaveFormat& out)
{
    if (size < 16)
        return false;
    uint16_t tag = ReadLe16(body);
    if (tag == kFormatExtensible) {
        // The extensible form holds the real tag in the first two bytes of the GUID at 24.
        if (size < 40 || ReadLe16(body + 16) < 22 || ReadLe16(body + 24) != kFormatPcm ||
            std::memcmp(body + 26, kPcmGuidTail, sizeof kPcmGuidTail) != 0)
            return false;
    } else if (tag != kFormatPcm) {
        return false;
    }
    out.channels = ReadLe16(body + 2);
    uint32_t rate = ReadLe32(body + 4);
    out.blockAlign = ReadLe16(body + 12);
    out.bitsPerSample = ReadLe16(body + 14);
    if (out.channels < 1 || out.channels > 2 || (out.bitsPerSample != 8 && out.bitsPerSample != 16))
        return false;
    // 16-bit stereo must give 4. A blockAlign that passes is 1, 2 or 4, so ParseWave can divide by
    // it.
    if (rate < 1 || rate > kMaxSampleRate || out.blockAlign != out.channels * out.bitsPerSample / 8)
        return false;
    out.sampleRate = static_cast<int>(rate);
    return true;
}

}  // namespace

bool ParseWave(const void* data, size_t size, WaveFormat& out)
{
    out = WaveFormat{};
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < 12 || !IsId(bytes, "RIFF") || !IsId(bytes + 8, "WAVE"))
        return false;
    // Summed in 64 bits, as a size field near 0xFFFFFFFF would wrap in 32. Bytes beyond end are
    // ignored.
    uint64_t end = 8 + uint64_t{ReadLe32(bytes + 4)};
    if (end < 12 || end > size)
        return false;

    WaveFormat format;
    bool haveFormat = false;
    const uint8_t* samples = nullptr;
    uint32_t sampleBytes = 0;
    uint64_t at = 12;
    while (at < end) {
        if (end - at < 8)
            return false;
        const uint8_t* chunk = bytes + at;
        uint32_t chunkSize = ReadLe32(chunk + 4);
        uint64_t body = at + 8;
        if (chunkSize > end - body)
            return false;
        if (IsId(chunk, "fmt ")) {
            if (haveFormat || !ReadFormat(bytes + body, chunkSize, format))
                return false;
            haveFormat = true;
        } else if (IsId(chunk, "data")) {
            if (samples)
                return false;
            samples = bytes + body;
            sampleBytes = chunkSize;
        }
        // The pad byte after an odd-sized chunk; the last chunk may end without it.
        at = body + chunkSize + (chunkSize & 1);
        if (at == end + 1)
            break;
    }
    // A trailing part of a frame is dropped: 10 bytes at blockAlign 4 make 2 frames. Zero frames
    // fail, since Skip takes a remainder by the frame count.
    if (!haveFormat || !samples || sampleBytes / format.blockAlign == 0)
        return false;
    format.samples = samples;
    format.frames = sampleBytes / format.blockAlign;
    out = format;
    return true;
}
