// Small RIFF WAVE files for the winmm tests, chunk by chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wave {

using Bytes = std::vector<uint8_t>;

inline void Put(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A chunk: its id, its size (the body's unless given), the body, and the pad byte after an odd size.
inline Bytes Chunk(const char* id, const Bytes& body, int64_t size = -1, bool pad = true)
{
    Bytes b(id, id + 4);
    Put(b, static_cast<uint32_t>(size < 0 ? body.size() : size), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2)
        b.push_back(0);
    return b;
}

inline Bytes Format(int channels, int rate, int bits, int tag = 1, int blockAlign = -1, int extra = -1)
{
    Bytes b;
    int align = blockAlign < 0 ? channels * bits / 8 : blockAlign;
    Put(b, tag, 2);
    Put(b, channels, 2);
    Put(b, rate, 4);
    Put(b, rate * align, 4);
    Put(b, align, 2);
    Put(b, bits, 2);
    if (extra >= 0)
        Put(b, extra, 2);
    return b;
}

inline Bytes Samples16(const std::vector<int16_t>& samples)
{
    Bytes b;
    for (int16_t s : samples)
        Put(b, static_cast<uint16_t>(s), 2);
    return b;
}

// RIFF header around the chunks; `riffSize` overrides the size field.
inline Bytes Riff(const std::vector<Bytes>& chunks, int64_t riffSize = -1)
{
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b = {'R', 'I', 'F', 'F'};
    Put(b, static_cast<uint32_t>(riffSize < 0 ? body.size() : riffSize), 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The program's layout: fmt (18 bytes), fact, data; 16-bit stereo.
inline Bytes Stereo16(const std::vector<int16_t>& interleaved, int rate = 8000)
{
    Bytes fact;
    Put(fact, static_cast<uint32_t>(interleaved.size() / 2), 4);
    return Riff(
        {Chunk("fmt ", Format(2, rate, 16, 1, -1, 0)), Chunk("fact", fact), Chunk("data", Samples16(interleaved))});
}

}  // namespace wave
