// RIFF WAVE files for the tests, chunk by chunk: well-formed ones and ones broken on purpose.
#pragma once

#include "support/bytes.h"

#include <cstdint>
#include <vector>

namespace support::wave {

// A chunk: its id, its size (the body's unless given), the body, and the pad byte after an odd size.
inline Bytes Chunk(const char* id, const Bytes& body, int64_t size = -1, bool pad = true)
{
    Bytes b(id, id + 4);
    PutLe(b, static_cast<uint32_t>(size < 0 ? body.size() : size), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2)
        b.push_back(0);
    return b;
}

// A format chunk's body; `extra` is the size of the extension that follows, left out when negative.
inline Bytes Format(int channels, int rate, int bits, int tag = 1, int blockAlign = -1, int extra = -1)
{
    Bytes b;
    int align = blockAlign < 0 ? channels * bits / 8 : blockAlign;
    PutLe(b, tag, 2);
    PutLe(b, channels, 2);
    PutLe(b, rate, 4);
    PutLe(b, rate * align, 4);
    PutLe(b, align, 2);
    PutLe(b, bits, 2);
    if (extra >= 0)
        PutLe(b, extra, 2);
    return b;
}

inline Bytes Samples16(const std::vector<int16_t>& samples)
{
    Bytes b;
    for (int16_t s : samples)
        PutLe(b, static_cast<uint16_t>(s), 2);
    return b;
}

// RIFF header around the chunks; `riffSize` overrides the size field.
inline Bytes Riff(const std::vector<Bytes>& chunks, int64_t riffSize = -1)
{
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b = {'R', 'I', 'F', 'F'};
    PutLe(b, static_cast<uint32_t>(riffSize < 0 ? body.size() : riffSize), 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The program's layout: fmt (18 bytes), fact, data; 16-bit stereo.
inline Bytes Stereo16(const std::vector<int16_t>& interleaved, int rate = 8000)
{
    Bytes fact;
    PutLe(fact, static_cast<uint32_t>(interleaved.size() / 2), 4);
    return Riff(
        {Chunk("fmt ", Format(2, rate, 16, 1, -1, 0)), Chunk("fact", fact), Chunk("data", Samples16(interleaved))});
}

}  // namespace support::wave
