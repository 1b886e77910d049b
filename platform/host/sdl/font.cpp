// Finding and drawing the dialog's face: fontconfig's best match for "sans-serif", opened by SDL_ttf.
#include "host/sdl/font.h"

#include "host/sdl/font_bitmap.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace {

// Finds a font file, opens it once, and measures and draws single lines of text with it in a
// caller's 32-bit pixel buffer. TheFace holds the shared choice, and the public functions all
// start from it: a null font sends measuring and drawing to the bitmap routines instead. With a
// real font, text is turned from Latin-1 into UTF-8 for SDL_ttf, and the rendered glyphs are
// blended into the buffer pixel by pixel.
constexpr int kPoints = 10;
constexpr unsigned kDotsPerInch = 96;
constexpr int kBitmapScale = 2;

struct Face {
    std::string file;
    TTF_Font* ttf = nullptr;  // null: the bitmap font
};

std::string MatchSansSerif()
{
    std::string file;
    if (!FcInit())
        return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* path = nullptr;
    // FcPatternGetString hands back a pointer into `match`, so the path is copied before that
    // pattern is destroyed.
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// Opened once and kept for the life of the process, as the desktop's toolkits keep theirs.
const Face& TheFace()
{
    // The static's initialiser runs once, so a failure is remembered too: the bitmap font then
    // serves until the process ends.
    static const Face face = [] {
        Face chosen;
        std::string file = MatchSansSerif();
        if (file.empty() || (!TTF_WasInit() && TTF_Init() != 0))
            return chosen;
        chosen.ttf = TTF_OpenFontDPI(file.c_str(), kPoints, kDotsPerInch, kDotsPerInch);
        // The file is recorded only once the font has opened, so an empty name and a null font go
        // together.
        if (chosen.ttf != nullptr)
            chosen.file = file;
        return chosen;
    }();
    return face;
}

// Bytes from 0x80 up become two: 0xE9 gives 0xC3 (0xC0 with its top two bits, 3) and 0xA9 (0x80
// with its low six).
std::string Utf8FromLatin1(const std::string& text)
{
    std::string utf8;
    for (unsigned char c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// The two weights sum to 255, so for each of the three low bytes alpha 0 keeps `under` and 255
// gives `over`; adding 127 rounds the division to nearest. The top byte comes out zero.
uint32_t Blend(uint32_t under, uint32_t over, unsigned alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned a = under >> shift & 0xFF;
        unsigned b = over >> shift & 0xFF;
        out |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

namespace sdlhost {

const std::string& DialogFontFile()
{
    return TheFace().file;
}

int TextWidth(const std::string& text)
{
    const Face& face = TheFace();
    if (face.ttf == nullptr)
        return BitmapTextWidth(text.size(), kBitmapScale);
    int width = 0;
    int height = 0;
    TTF_SizeUTF8(face.ttf, Utf8FromLatin1(text).c_str(), &width, &height);
    return width;
}

int LineHeight()
{
    const Face& face = TheFace();
    if (face.ttf == nullptr)
        return (kGlyphHeight + 2) * kBitmapScale;
    return TTF_FontHeight(face.ttf);
}

void DrawText(uint32_t* pixels, int width, int height, int pitch, int x, int y, const std::string& text,
              uint32_t colour)
{
    const Face& face = TheFace();
    if (face.ttf == nullptr) {
        DrawBitmapText(pixels, width, height, pitch, x, y, text.data(), text.size(), kBitmapScale, colour);
        return;
    }
    if (text.empty())
        return;
    SDL_Color ink{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(face.ttf, Utf8FromLatin1(text).c_str(), ink);
    if (rendered == nullptr)
        return;
    // Blended text comes as ARGB whose alpha is the glyphs' coverage.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr)
        return;
    for (int row = 0; row < argb->h; ++row) {
        int py = y + row;
        if (py < 0 || py >= height)
            continue;
        // Both pitches count bytes, so rows are stepped through byte pointers before pixels are
        // indexed.
        const auto* from =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + row * argb->pitch);
        auto* to = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + py * pitch);
        for (int column = 0; column < argb->w; ++column) {
            int px = x + column;
            unsigned alpha = from[column] >> 24;
            if (px >= 0 && px < width && alpha != 0)
                to[px] = Blend(to[px], colour, alpha);
        }
    }
    SDL_FreeSurface(argb);
}

}  // namespace sdlhost
