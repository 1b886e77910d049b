// The look of the SDL host's message box: its size and the place of its parts for a given text, and its
// picture. Laid out as the platform lays out a message box with one OK button and no icon, in dialog units
// of the box's font: the text with a margin, above a strip that holds a centred button. Lines are broken at
// '\n' only; the window grows to the longest line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlhost {

// A font's dialog units, from its base units as the platform derives them: a unit across is a quarter of
// the average character width, a unit down an eighth of the height, each rounded to the nearest pixel.
struct DialogUnits {
    int baseX, baseY;
    int X(int units) const { return (units * baseX + 2) / 4; }
    int Y(int units) const { return (units * baseY + 4) / 8; }
};

DialogUnits DialogUnitsOfTheFont();

struct DialogLayout {
    int width, height;
    int textX, textY, lineHeight;
    int buttonX, buttonY, buttonWidth, buttonHeight;
    int stripY;  // the top of the grey strip behind the button
    std::vector<std::string> lines;
};

DialogLayout LayoutDialog(const char* text);
bool InButton(const DialogLayout& layout, int x, int y);

// The whole dialog, layout.width x layout.height XRGB pixels, `pitch` bytes a row.
void PaintDialog(const DialogLayout& layout, bool pressed, uint32_t* pixels, int pitch);

}  // namespace sdlhost
