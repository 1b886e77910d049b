// The message box's layout and picture: the text on white above a grey strip holding the OK button.
#include "host/sdl/dialog_paint.h"

#include "host/sdl/font.h"

#include <algorithm>

namespace {

constexpr int kMargin = 20;
constexpr int kMinWidth = 220;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;
constexpr int kStripPadding = 12;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kStrip = 0xF0F0F0;
constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kButtonFace = 0xE1E1E1;
constexpr uint32_t kButtonPressed = 0xCCE4F7;
constexpr uint32_t kButtonBorder = 0x0078D7;  // the default button's frame

void Fill(uint32_t* pixels, int pitch, int x, int y, int width, int height, uint32_t colour)
{
    for (int row = y; row < y + height; ++row) {
        auto* line = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + row * pitch);
        std::fill(line + x, line + x + width, colour);
    }
}

}  // namespace

namespace sdlhost {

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

    int textWidth = 0;
    for (const std::string& l : layout.lines)
        textWidth = std::max(textWidth, TextWidth(l.size(), kDialogScale));
    layout.lineHeight = (kGlyphHeight + 2) * kDialogScale;
    layout.textX = kMargin;
    layout.textY = kMargin;
    layout.buttonWidth = kButtonWidth;
    layout.buttonHeight = kButtonHeight;
    layout.width = std::max({textWidth + 2 * kMargin, kButtonWidth + 2 * kMargin, kMinWidth});
    int textBottom = kMargin + static_cast<int>(layout.lines.size()) * layout.lineHeight + kMargin;
    layout.height = textBottom + kButtonHeight + 2 * kStripPadding;
    layout.buttonX = (layout.width - kButtonWidth) / 2;
    layout.buttonY = textBottom + kStripPadding;
    return layout;
}

bool InButton(const DialogLayout& layout, int x, int y)
{
    return x >= layout.buttonX && x < layout.buttonX + layout.buttonWidth && y >= layout.buttonY &&
           y < layout.buttonY + layout.buttonHeight;
}

void PaintDialog(const DialogLayout& layout, bool pressed, uint32_t* pixels, int pitch)
{
    int stripTop = layout.buttonY - kStripPadding;
    Fill(pixels, pitch, 0, 0, layout.width, stripTop, kWhite);
    Fill(pixels, pitch, 0, stripTop, layout.width, layout.height - stripTop, kStrip);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        DrawText(pixels, layout.width, layout.height, pitch, layout.textX,
                 layout.textY + static_cast<int>(i) * layout.lineHeight, line.data(), line.size(), kDialogScale, kInk);
    }

    Fill(pixels, pitch, layout.buttonX, layout.buttonY, layout.buttonWidth, layout.buttonHeight, kButtonBorder);
    Fill(pixels, pitch, layout.buttonX + 2, layout.buttonY + 2, layout.buttonWidth - 4, layout.buttonHeight - 4,
         pressed ? kButtonPressed : kButtonFace);
    int labelWidth = TextWidth(2, kDialogScale);
    int labelHeight = 7 * kDialogScale;  // capitals stand on rows 0 to 6
    DrawText(pixels, layout.width, layout.height, pitch, layout.buttonX + (layout.buttonWidth - labelWidth) / 2,
             layout.buttonY + (layout.buttonHeight - labelHeight) / 2, "OK", 2, kDialogScale, kInk);
}

}  // namespace sdlhost
