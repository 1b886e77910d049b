// Little-endian fields of the file formats the layer and its tools read (DIBs, RIFF, icon files), from any
// byte address: no alignment needed, the same on every host.
#pragma once

#include <cstdint>

inline uint16_t ReadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline int32_t ReadLeS32(const uint8_t* p)
{
    return static_cast<int32_t>(ReadLe32(p));
}
