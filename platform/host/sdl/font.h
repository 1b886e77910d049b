// The dialog's lettering: the desktop's own sans-serif face, as fontconfig names it, drawn anti-aliased
// through SDL_ttf and FreeType at the desktop's usual interface size (10 points at 96 dots an inch). When
// no face can be found or opened, the bitmap font of font_bitmap.h, doubled, stands in. The face is chosen
// once, on first use. Text is in the program's ANSI code page, taken as Latin-1.
#pragma once

#include <cstdint>
#include <string>

namespace sdlhost {

// The file of the face in use; empty when the bitmap font stands in.
const std::string& DialogFontFile();

int TextWidth(const std::string& text);
// The font's height, ascent and descent: from the top of one line to the top of the next, as the platform
// sets lines of text; a line's ink lies within it.
int LineHeight();

// One line with its top-left at (x, y), blended over what the buffer holds, clipped to it.
void DrawText(uint32_t* pixels, int width, int height, int pitch, int x, int y, const std::string& text,
              uint32_t colour);

}  // namespace sdlhost
