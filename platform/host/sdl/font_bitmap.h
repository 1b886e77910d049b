// The dialog's fallback lettering, for a machine with no usable font: a 5x9 bitmap font of printable
// ASCII, drawn by us (rows 0 to 6 above the baseline, 7 and 8 for descenders), scaled by whole pixels.
// Other bytes draw as a hollow box.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdlhost {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 9;
constexpr int kGlyphAdvance = 6;  // one column between letters

// True where the glyph of `c` has ink at column x (0..4), row y (0..8).
bool GlyphInk(unsigned char c, int x, int y);

int BitmapTextWidth(size_t length, int scale);

// Draws one line of text with its top-left at (x, y), clipped to the buffer.
void DrawBitmapText(uint32_t* pixels, int width, int height, int pitch, int x, int y, const char* text, size_t length,
                    int scale, uint32_t colour);

}  // namespace sdlhost
