// Pictures and sounds stored again in each form the layer's loaders read, by a small writer of our own
// (written from the file formats, not from the layer's decoders), with what each form can hold of the
// original: the tests load these and expect to see and hear that.
#pragma once

#include "support/bytes.h"
#include "support/image.h"
#include "support/wave.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace media_forms {

using support::Bytes;
using support::Image;
using support::PutLe;

struct DibForm {
    const char* name;
    uint32_t header = 40;  // 12 (core), 40 (info), 108 (V4) or 124 (V5)
    int bitCount = 24;
    uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    bool topDown = false;
    uint32_t masks[3] = {};  // bit fields: red, green, blue
};

inline const std::vector<DibForm>& DibForms()
{
    static const std::vector<DibForm> forms = {
        {"info 24-bit"},
        {"info 24-bit top-down", 40, 24, 0, true},
        {"info 32-bit", 40, 32},
        {"info 16-bit", 40, 16},
        {"info 8-bit", 40, 8},
        {"info 4-bit", 40, 4},
        {"info 1-bit", 40, 1},
        {"info 1-bit top-down", 40, 1, 0, true},
        {"info RLE8", 40, 8, 1},
        {"info RLE4", 40, 4, 2},
        {"info 16-bit fields 5-6-5", 40, 16, 3, false, {0xF800, 0x07E0, 0x001F}},
        {"info 32-bit fields", 40, 32, 3, false, {0xFF0000, 0x00FF00, 0x0000FF}},
        {"info 32-bit fields 10-10-10 top-down", 40, 32, 3, true, {0x3FF00000, 0x000FFC00, 0x000003FF}},
        {"core 24-bit", 12, 24},
        {"core 8-bit", 12, 8},
        {"core 1-bit", 12, 1},
        {"V4 24-bit", 108, 24},
        {"V4 16-bit fields 4-4-4", 108, 16, 3, false, {0x0F00, 0x00F0, 0x000F}},
        {"V5 32-bit fields", 124, 32, 3, false, {0x00FF0000, 0x0000FF00, 0x000000FF}},
        {"V5 RLE8", 124, 8, 1},
        {"V5 8-bit top-down", 124, 8, 0, true},
    };
    return forms;
}

// An 8-bit intensity kept to `bits` bits, and how those bits read back: repeated down to 8 bits.
inline uint32_t Narrow(uint32_t c, int bits)
{
    if (bits >= 8)
        return (c << (bits - 8)) | (c >> std::max(0, 16 - bits));
    return c >> (8 - bits);
}

inline uint32_t Widen(uint32_t v, int bits)
{
    if (bits >= 8)
        return v >> (bits - 8);
    uint32_t out = 0;
    int have = 0;
    while (have < 8) {
        out = (out << bits) | v;
        have += bits;
    }
    return out >> (have - 8);
}

inline int Shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

inline int Width(uint32_t mask)
{
    int w = 0;
    for (mask >>= Shift(mask); mask & 1; mask >>= 1)
        ++w;
    return w;
}

// The colour table for an indexed form: the picture's own colours when they fit, else a fixed spread of
// red, green and blue levels (3-3-2 at 8 bits, 1-2-1 at 4, black and white at 1).
struct Indexed {
    std::vector<uint32_t> table;
    std::map<uint32_t, uint8_t> exact;
    int bits[3] = {};  // red, green, blue levels of the fixed spread

    uint8_t IndexOf(uint32_t c) const
    {
        if (!exact.empty())
            return exact.at(c);
        uint32_t r = Narrow(c >> 16 & 0xFF, bits[0]), g = Narrow(c >> 8 & 0xFF, bits[1]), b = Narrow(c & 0xFF, bits[2]);
        return static_cast<uint8_t>(r << (bits[1] + bits[2]) | g << bits[2] | b);
    }
};

inline Indexed TableFor(const Image& picture, int bitCount, bool fullTable)
{
    Indexed out;
    std::vector<uint32_t> colours;  // sorted, and no more than one past what the table holds
    for (uint32_t c : picture.pixels) {
        auto at = std::lower_bound(colours.begin(), colours.end(), c);
        if (at != colours.end() && *at == c)
            continue;
        colours.insert(at, c);
        if (colours.size() > (1u << bitCount))
            break;
    }
    if (colours.size() <= (1u << bitCount)) {
        out.table = colours;
        for (size_t i = 0; i < colours.size(); ++i)
            out.exact[colours[i]] = static_cast<uint8_t>(i);
    } else {
        const int spread[9][3] = {{}, {1, 0, 0}, {}, {}, {1, 2, 1}, {}, {}, {}, {3, 3, 2}};
        std::copy(spread[bitCount], spread[bitCount] + 3, out.bits);
        if (bitCount == 1)
            out.bits[0] = out.bits[1] = out.bits[2] = 1;  // 1 bit: grey levels, black or white
        for (uint32_t i = 0; i < (1u << bitCount); ++i) {
            uint32_t r, g, b;
            if (bitCount == 1) {
                r = g = b = i ? 0xFF : 0;
            } else {
                b = Widen(i & ((1u << out.bits[2]) - 1), out.bits[2]);
                g = Widen(i >> out.bits[2] & ((1u << out.bits[1]) - 1), out.bits[1]);
                r = Widen(i >> (out.bits[1] + out.bits[2]), out.bits[0]);
            }
            out.table.push_back(r << 16 | g << 8 | b);
        }
    }
    if (fullTable)
        out.table.resize(1u << bitCount, 0);
    return out;
}

inline uint8_t IndexFor(const Indexed& indexed, uint32_t c, int bitCount)
{
    if (bitCount == 1 && indexed.exact.empty()) {
        uint32_t grey = ((c >> 16 & 0xFF) * 3 + (c >> 8 & 0xFF) * 6 + (c & 0xFF)) / 10;
        return grey >= 128;
    }
    return indexed.IndexOf(c);
}

// A run-length stream of `indices` rows (bottom row first in the stream): runs of equal pixels, literal
// stretches for three or more that differ, an end of line after each row but the last, which ends the picture.
inline void EncodeRle(Bytes& out, const std::vector<std::vector<uint8_t>>& rowsBottomUp, bool four)
{
    auto literal = [&](const uint8_t* p, size_t n) {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(n));
        size_t start = out.size();
        for (size_t i = 0; i < n; ++i) {
            if (!four)
                out.push_back(p[i]);
            else if (i % 2 == 0)
                out.push_back(static_cast<uint8_t>(p[i] << 4));
            else
                out.back() |= p[i];
        }
        if ((out.size() - start) % 2)
            out.push_back(0);
    };
    for (size_t y = 0; y < rowsBottomUp.size(); ++y) {
        const std::vector<uint8_t>& row = rowsBottomUp[y];
        size_t x = 0;
        while (x < row.size()) {
            size_t run = 1;
            while (x + run < row.size() && run < 255 && row[x + run] == row[x])
                ++run;
            if (run >= 2) {
                out.push_back(static_cast<uint8_t>(run));
                out.push_back(static_cast<uint8_t>(four ? row[x] << 4 | row[x] : row[x]));
                x += run;
                continue;
            }
            size_t end = x;
            while (end < row.size() && end - x < 255 && !(end + 1 < row.size() && row[end] == row[end + 1]))
                ++end;
            if (end - x >= 3) {
                literal(&row[x], end - x);
                x = end;
            } else {
                out.push_back(1);
                out.push_back(static_cast<uint8_t>(four ? row[x] << 4 : row[x]));
                ++x;
            }
        }
        out.push_back(0);
        out.push_back(y + 1 == rowsBottomUp.size() ? 1 : 0);
    }
}

// The .bmp file of `picture` in `form`; `shown` receives the pixels that form holds of it.
inline Bytes WriteBmp(const Image& picture, const DibForm& form, Image& shown)
{
    const bool core = form.header == 12;
    const bool indexed = form.bitCount <= 8;
    const bool rle = form.compression == 1 || form.compression == 2;
    uint32_t masks[3] = {form.masks[0], form.masks[1], form.masks[2]};
    if (form.bitCount == 16 && form.compression == 0) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    const int widths[3] = {Width(masks[0]), Width(masks[1]), Width(masks[2])};
    const int shifts[3] = {Shift(masks[0]), Shift(masks[1]), Shift(masks[2])};
    Indexed table;
    if (indexed)
        table = TableFor(picture, form.bitCount, core);

    shown = Image(picture.width, picture.height);
    std::vector<std::vector<uint8_t>> indexRows;  // bottom-up
    Bytes pixels;
    const size_t rowBytes = (static_cast<size_t>(picture.width) * form.bitCount + 31) / 32 * 4;
    for (int i = 0; i < picture.height; ++i) {
        int y = form.topDown ? i : picture.height - 1 - i;
        Bytes row;
        std::vector<uint8_t> indices;
        for (int x = 0; x < picture.width; ++x) {
            uint32_t c = picture.At(x, y);
            if (indexed) {
                uint8_t index = IndexFor(table, c, form.bitCount);
                indices.push_back(index);
                shown.At(x, y) = table.table[index];
            } else if (form.bitCount == 24) {
                PutLe(row, c, 3);
                shown.At(x, y) = c;
            } else if (form.bitCount == 32 && form.compression == 0) {
                PutLe(row, c | 0xFF000000u, 4);  // alpha, which the loader leaves out
                shown.At(x, y) = c;
            } else {
                uint32_t stored = 0, seen = 0;
                for (int k = 0; k < 3; ++k) {
                    uint32_t level = c >> (16 - 8 * k) & 0xFF;
                    uint32_t v = Narrow(level, widths[k]);
                    stored |= v << shifts[k];
                    seen |= Widen(v, widths[k]) << (16 - 8 * k);
                }
                PutLe(row, stored, form.bitCount / 8);
                shown.At(x, y) = seen;
            }
        }
        if (indexed) {
            row.assign(rowBytes, 0);
            for (int x = 0; x < picture.width; ++x) {
                int bit = x * form.bitCount;
                row[bit / 8] |= static_cast<uint8_t>(indices[x] << (8 - form.bitCount - bit % 8));
            }
            indexRows.push_back(indices);
        }
        row.resize(rowBytes, 0);
        if (!rle)
            pixels.insert(pixels.end(), row.begin(), row.end());
    }
    if (rle)
        EncodeRle(pixels, indexRows, form.compression == 2);

    Bytes dib;
    if (core) {
        PutLe(dib, 12, 4);
        PutLe(dib, picture.width, 2);
        PutLe(dib, picture.height, 2);
        PutLe(dib, 1, 2);
        PutLe(dib, form.bitCount, 2);
    } else {
        PutLe(dib, form.header, 4);
        PutLe(dib, static_cast<uint32_t>(picture.width), 4);
        PutLe(dib, static_cast<uint32_t>(form.topDown ? -picture.height : picture.height), 4);
        PutLe(dib, 1, 2);
        PutLe(dib, form.bitCount, 2);
        PutLe(dib, form.compression, 4);
        PutLe(dib, pixels.size(), 4);
        PutLe(dib, 2835, 4);
        PutLe(dib, 2835, 4);
        PutLe(dib, indexed && table.table.size() < (1u << form.bitCount) ? table.table.size() : 0, 4);
        PutLe(dib, 0, 4);
        if (form.compression == 3 || form.header > 40)
            for (uint32_t m : form.masks)
                PutLe(dib, m, 4);
        dib.resize(std::max<size_t>(dib.size(), form.header), 0);
    }
    for (uint32_t c : table.table)
        PutLe(dib, c, core ? 3 : 4);

    Bytes file = {'B', 'M'};
    PutLe(file, 14 + dib.size() + pixels.size(), 4);
    PutLe(file, 0, 4);
    PutLe(file, 14 + dib.size(), 4);
    file.insert(file.end(), dib.begin(), dib.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

struct WaveForm {
    const char* name;
    int channels = 2;
    int bits = 16;
    int rate = 8000;
    bool extensible = false;
};

inline const std::vector<WaveForm>& WaveForms()
{
    static const std::vector<WaveForm> forms = {
        {"16-bit stereo"},
        {"16-bit mono", 1},
        {"8-bit stereo", 2, 8},
        {"8-bit mono at 11025", 1, 8, 11025},
        {"16-bit stereo at 44100", 2, 16, 44100},
        {"extensible 16-bit stereo", 2, 16, 8000, true},
        {"extensible 8-bit mono at 22050", 1, 8, 22050, true},
    };
    return forms;
}

// A RIFF WAVE file of the 16-bit stereo `samples` in `form` (mono as the mean of both sides); `heard`
// receives what a 16-bit player makes of it, frame by frame, in the form's channels.
inline Bytes WriteWave(const std::vector<int16_t>& samples, const WaveForm& form, std::vector<int16_t>& heard)
{
    heard.clear();
    Bytes data;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        int sides[2] = {samples[i], samples[i + 1]};
        if (form.channels == 1)
            sides[0] = (sides[0] + sides[1]) / 2;
        for (int c = 0; c < form.channels; ++c) {
            if (form.bits == 16) {
                PutLe(data, static_cast<uint16_t>(sides[c]), 2);
                heard.push_back(static_cast<int16_t>(sides[c]));
            } else {
                uint8_t u = static_cast<uint8_t>((sides[c] >> 8) + 128);  // 8-bit samples are unsigned
                data.push_back(u);
                heard.push_back(static_cast<int16_t>((u - 128) * 256));
            }
        }
    }
    Bytes fmt = support::wave::Format(form.channels, form.rate, form.bits, form.extensible ? 0xFFFE : 1, -1,
                                      form.extensible ? 22 : -1);
    if (form.extensible) {
        PutLe(fmt, form.bits, 2);                       // valid bits
        PutLe(fmt, form.channels == 1 ? 0x4 : 0x3, 4);  // front centre, or front left and right
        const uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), pcm, pcm + 16);
    }
    return support::wave::Riff({support::wave::Chunk("fmt ", fmt), support::wave::Chunk("data", data)});
}

}  // namespace media_forms
