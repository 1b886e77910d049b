// The look of the SDL host's message box: its size and the place of its parts for a given text, and its
// picture. Sized as the platform sizes a message box with one OK button and no icon: the text with a
// margin, above a strip that holds a 75x23 button. Lines are broken at '\n' only; the window grows to
// the longest line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlhost {

struct DialogLayout {
    int width, height;
    int textX, textY, lineHeight;
    int buttonX, buttonY, buttonWidth, buttonHeight;
    std::vector<std::string> lines;
};

DialogLayout LayoutDialog(const char* text);
bool InButton(const DialogLayout& layout, int x, int y);

// The whole dialog, layout.width x layout.height XRGB pixels, `pitch` bytes a row.
void PaintDialog(const DialogLayout& layout, bool pressed, uint32_t* pixels, int pitch);

}  // namespace sdlhost
