// Writers for the stored forms of the media: Windows bitmaps (24-bit and two-colour), RIFF WAVE and icons.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A 24-bit picture, rows top first, each pixel blue, green, red.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgr;
};

Picture MakePicture(int width, int height);
void PutPixel(Picture& picture, int x, int y, double r, double g, double b);

// Writes a bottom-up 24-bit .bmp.
void WriteBitmap24(const std::string& path, const Picture& picture);
// Writes a bottom-up two-colour .bmp: entry 0 black, entry 1 white; `black` holds one byte per pixel, rows top first.
void WriteBitmap1(const std::string& path, int width, int height, const std::vector<uint8_t>& black);
// Writes 16-bit stereo PCM with a "fact" chunk; `frames` holds left, right interleaved.
void WriteWave(const std::string& path, int rate, const std::vector<int16_t>& frames);
// Writes an .ico holding one image given in its stored form (header, colour table, XOR pixels, AND mask).
void WriteIcon(const std::string& path, int width, int height, int colours, int bitCount,
               const std::vector<uint8_t>& image);

// Little-endian byte assembly, shared with the icon's image.
void Put16(std::vector<uint8_t>& out, uint32_t value);
void Put32(std::vector<uint8_t>& out, uint32_t value);
void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bitCount, uint32_t sizeImage, int pelsPerMeter,
                   uint32_t coloursUsed);
