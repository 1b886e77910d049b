// RIFF WAVE parsing as a pure function: bytes in, the format and the sample data out, no platform calls.
//
// Chunks may come in any order; unknown ones ("fact", "LIST", ...) are skipped, odd-sized chunks are followed
// by a pad byte (which a file's last chunk may omit). Every size is checked against the data: the RIFF size
// may not claim more than is there, and no chunk may run past the RIFF's end. Accepted: uncompressed PCM
// (format tag 1, or the extensible tag with the PCM sub-format), 1 or 2 channels, 8 or 16 bits, with a
// consistent block alignment and at least one whole frame. Used by winmm, the resource packer's checks and the
// fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>

struct WaveFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
    int blockAlign = 0;     // bytes per frame
    const uint8_t* samples = nullptr;
    size_t frames = 0;  // whole frames in the data chunk; a partial last frame is dropped
};

// False for data the platform would not play; then `why`, when given, says what is wrong in a few words.
bool ParseWave(const void* data, size_t size, WaveFormat& out, const char** why = nullptr);
