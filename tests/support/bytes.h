// Little-endian fields, as the file formats store them: the tests' one writer of the files they make and
// one reader of the files they check, written apart from the layer's so that they can judge it.
#pragma once

#include <cstdint>
#include <vector>

namespace support {

using Bytes = std::vector<uint8_t>;

// The low `size` bytes of `value`, lowest first.
inline void PutLe(Bytes& out, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The `size`-byte field at `at`, at most 4 bytes.
inline uint32_t GetLe(const uint8_t* at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

}  // namespace support
