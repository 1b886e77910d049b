// PNG: signature, IHDR, one IDAT holding the rows deflated by zlib, IEND. Where there is no zlib (the wasm
// build), the rows go in deflate's stored blocks: a larger file, as good a picture.
#include "png.h"

#if __has_include(<zlib.h>)
#include <zlib.h>
#define PNG_DEFLATES 1
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// PNG's CRC-32, bit by bit: 0u - (crc & 1) is all ones when the low bit is set and zero otherwise,
// so the polynomial is mixed in without a branch.
uint32_t Crc32(const std::vector<uint8_t>& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Most significant byte first, as PNG lengths and checksums need: 0x00000102 goes out as 00 00 01
// 02.
void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The rows as a zlib stream.
bool Deflate(const std::vector<uint8_t>& raw, std::vector<uint8_t>& out)
{
#ifdef PNG_DEFLATES
    // compressBound gives the worst case, so compress2 cannot run out of room; it then sets size
    // to the real length, and the second resize cuts the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    out.resize(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    out.resize(size);
#else
    out = {0x78, 0x01};
    size_t at = 0;
    // Stored blocks hold at most 65535 bytes each: 70000 bytes become blocks of 65535 and 4465,
    // and only the second carries the last flag. Length and complement go low byte first.
    do {
        size_t length = std::min<size_t>(raw.size() - at, 0xFFFF);
        bool last = at + length == raw.size();
        out.insert(out.end(),
                   {static_cast<uint8_t>(last), static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                    static_cast<uint8_t>(~length), static_cast<uint8_t>(~length >> 8)});
        out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(at),
                   raw.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    // The Adler-32 checksum of the uncompressed bytes, which closes a zlib stream, high byte
    // first.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, b << 16 | a);
#endif
    return true;
}

// The length counts the body alone, while the checksum covers type and body, hence the joined
// copy. `type` must have at least four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    PutBig32(out, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBig32(out, Crc32(typed));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, bool withAlpha)
{
    // The pixel count cannot be checked here: the caller must supply width * height values.
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return false;
    std::vector<uint8_t> raw;  // each row: filter type 0, then the samples
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            raw.insert(raw.end(),
                       {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
            if (withAlpha)
                raw.push_back(static_cast<uint8_t>(p >> 24));
        }
    }
    std::vector<uint8_t> deflated;
    if (!Deflate(raw, deflated))
        return false;

    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    // Eight bits per sample, then colour type 6 (RGBA) or 2 (RGB); it must agree with the samples
    // pushed per pixel above.
    header.insert(header.end(), {8, static_cast<uint8_t>(withAlpha ? 6 : 2), 0, 0, 0});
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", deflated);
    Chunk(png, "IEND", {});
    // Opened only once the whole picture is built, so an earlier failure leaves an existing file
    // untouched.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(file) == 0 && written;
}
