// The message box's layout and picture: the text on white above a grey strip holding the OK button.
#include "host/sdl/dialog_paint.h"

#include "host/sdl/font.h"

#include <algorithm>

namespace {

// In dialog units of the box's font, as the platform lays out its dialogs (see DialogUnits): margins of 7
// on every side, 7 between the text and the button (controls that are not related), a 50x14 button.
constexpr int kMargin = 7;
constexpr int kTextToButton = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kLabelPadding = 4;  // either side of a label wider than the button, which widens it

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kStrip = 0xF0F0F0;
constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kButtonFace = 0xE1E1E1;
constexpr uint32_t kButtonPressed = 0xCCE4F7;
constexpr uint32_t kButtonBorder = 0x0078D7;  // the default button's frame

const char kLabel[] = "OK";

void Fill(uint32_t* pixels, int pitch, int x, int y, int width, int height, uint32_t colour)
{
    for (int row = y; row < y + height; ++row) {
        auto* line = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + row * pitch);
        std::fill(line + x, line + x + width, colour);
    }
}

}  // namespace

namespace sdlhost {

DialogUnits DialogUnitsOfTheFont()
{
    // The platform's average character width: that of the 52 letters, rounded; its height: the font's.
    int letters = TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return DialogUnits{(letters / 26 + 1) / 2, LineHeight()};
}

DialogLayout LayoutDialog(const char* text)
{
    DialogLayout layout{};
    std::string line;
    for (const char* c = text ? text : ""; *c != '\0'; ++c) {
        if (*c == '\n') {
            layout.lines.push_back(line);
            line.clear();
        } else if (*c != '\r') {
            line += *c;
        }
    }
    layout.lines.push_back(line);

    DialogUnits units = DialogUnitsOfTheFont();
    int textWidth = 0;
    for (const std::string& l : layout.lines)
        textWidth = std::max(textWidth, TextWidth(l));
    layout.lineHeight = LineHeight();
    layout.textX = units.X(kMargin);
    layout.textY = units.Y(kMargin);
    layout.buttonWidth = std::max(units.X(kButtonWidth), TextWidth(kLabel) + 2 * units.X(kLabelPadding));
    layout.buttonHeight = std::max(units.Y(kButtonHeight), layout.lineHeight);
    layout.width = std::max(textWidth, layout.buttonWidth) + 2 * units.X(kMargin);
    int textBottom = layout.textY + static_cast<int>(layout.lines.size()) * layout.lineHeight;
    layout.buttonX = (layout.width - layout.buttonWidth) / 2;
    layout.buttonY = textBottom + units.Y(kTextToButton);
    // The strip begins halfway between the text and the button.
    layout.stripY = textBottom + units.Y(kTextToButton) / 2;
    layout.height = layout.buttonY + layout.buttonHeight + units.Y(kMargin);
    return layout;
}

bool InButton(const DialogLayout& layout, int x, int y)
{
    return x >= layout.buttonX && x < layout.buttonX + layout.buttonWidth && y >= layout.buttonY &&
           y < layout.buttonY + layout.buttonHeight;
}

void PaintDialog(const DialogLayout& layout, bool pressed, uint32_t* pixels, int pitch)
{
    Fill(pixels, pitch, 0, 0, layout.width, layout.stripY, kWhite);
    Fill(pixels, pitch, 0, layout.stripY, layout.width, layout.height - layout.stripY, kStrip);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        DrawText(pixels, layout.width, layout.height, pitch, layout.textX,
                 layout.textY + static_cast<int>(i) * layout.lineHeight, layout.lines[i], kInk);
    }

    Fill(pixels, pitch, layout.buttonX, layout.buttonY, layout.buttonWidth, layout.buttonHeight, kButtonBorder);
    Fill(pixels, pitch, layout.buttonX + 1, layout.buttonY + 1, layout.buttonWidth - 2, layout.buttonHeight - 2,
         pressed ? kButtonPressed : kButtonFace);
    DrawText(pixels, layout.width, layout.height, pitch, layout.buttonX + (layout.buttonWidth - TextWidth(kLabel)) / 2,
             layout.buttonY + (layout.buttonHeight - layout.lineHeight) / 2, kLabel, kInk);
}

}  // namespace sdlhost
