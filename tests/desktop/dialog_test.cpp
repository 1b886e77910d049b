// The missing-picture messages of the real program: a build whose resource table lacks bitmaps shows each
// message in its own "Error" dialog before the main window, in the desktop's own face, laid out by the
// platform's published dialog metrics, keeps ticking while it is open, and goes on once OK is pressed and
// released. With no font at all the bitmap font stands in.
#include "host/sdl/font.h"
#include "program.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#ifndef ZORVA_WITHOUT
#error "ZORVA_WITHOUT names the program built to leave out bitmaps"
#endif

namespace {

using namespace desktop;

// The platform's message box, in dialog units of its font: margins of 7 on every side, 7 between the
// text and the button, 8 down a line of text, a 50x14 button centred below the text.
constexpr int kMargin = 7;
constexpr int kTextToButton = 7;
constexpr int kLine = 8;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
// The desktop's interface face at its usual size.
constexpr int kPoints = 10;
constexpr int kDotsPerInch = 96;

struct Rect {
    int x, y, width, height;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << r.width << "x" << r.height << " at (" << r.x << ", " << r.y << ")";
}

// The bounds of the pixels in rows `top` to `bottom` that differ from `paper`; empty when none do.
Rect InkBounds(const Image& image, int top, int bottom, uint32_t paper)
{
    int left = image.width, right = -1, first = bottom, last = -1;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y) != paper) {
                left = std::min(left, x);
                right = std::max(right, x);
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    }
    return right < 0 ? Rect{0, 0, 0, 0} : Rect{left, first, right - left + 1, last - first + 1};
}

// The box's face measured by the test itself: its base units as the platform derives them (the average
// width of the 52 letters, rounded, and the height), and where a line's ink falls in the line.
class Face {
public:
    explicit Face(const std::string& file)
    {
        if (!TTF_WasInit() && TTF_Init() != 0)
            return;
        font_ = TTF_OpenFontDPI(file.c_str(), kPoints, kDotsPerInch, kDotsPerInch);
        if (font_ == nullptr)
            return;
        int letters = 0, height = 0;
        TTF_SizeUTF8(font_, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &letters, &height);
        baseX_ = (letters / 26 + 1) / 2;
        baseY_ = TTF_FontHeight(font_);
    }
    ~Face()
    {
        if (font_ != nullptr)
            TTF_CloseFont(font_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool Ok() const { return font_ != nullptr; }
    // Dialog units to pixels, rounded as the platform rounds them.
    int X(int units) const { return (units * baseX_ + 2) / 4; }
    int Y(int units) const { return (units * baseY_ + 4) / 8; }
    int Width(const std::string& text) const
    {
        int width = 0, height = 0;
        TTF_SizeUTF8(font_, text.c_str(), &width, &height);
        return width;
    }
    // The ink of one line drawn with its top-left at (0, 0).
    Rect Ink(const std::string& text) const
    {
        SDL_Surface* line = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{0, 0, 0, 255});
        SDL_Surface* argb = line ? SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        Image alpha;
        if (argb != nullptr) {
            alpha = Image(argb->w, argb->h);
            for (int y = 0; y < argb->h; ++y) {
                const auto* row =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                for (int x = 0; x < argb->w; ++x)
                    alpha.At(x, y) = row[x] >> 24;
            }
        }
        SDL_FreeSurface(argb);
        SDL_FreeSurface(line);
        return InkBounds(alpha, 0, alpha.height, 0);
    }

private:
    TTF_Font* font_ = nullptr;
    int baseX_ = 0, baseY_ = 0;
};

// Where the platform puts a one-line message's parts, in pixels.
struct Expected {
    int width, height;
    Rect text;  // the text's ink
    Rect button;
};

Expected PlatformLayout(const Face& face, const std::string& message)
{
    Expected e{};
    int textWidth = face.Width(message);
    e.width = face.X(kMargin) + std::max(textWidth, face.X(kButtonWidth)) + face.X(kMargin);
    int textBottom = face.Y(kMargin) + face.Y(kLine);
    int buttonTop = textBottom + face.Y(kTextToButton);
    e.height = buttonTop + face.Y(kButtonHeight) + face.Y(kMargin);
    Rect ink = face.Ink(message);
    e.text = Rect{face.X(kMargin) + ink.x, face.Y(kMargin) + ink.y, ink.width, ink.height};
    e.button = Rect{(e.width - face.X(kButtonWidth)) / 2, buttonTop, face.X(kButtonWidth), face.Y(kButtonHeight)};
    return e;
}

// The first row of the strip below the paper, by the colour of the box's left edge.
int StripTop(const Image& capture)
{
    int y = 0;
    while (y < capture.height && capture.At(0, y) == capture.At(0, 0))
        ++y;
    return y;
}

// The box as captured, taken apart by its colours alone: the text's ink on the paper at the top, and the
// button on the strip below it, whose colour is the bottom-left corner's.
void CheckLayout(const Image& capture, const Expected& e)
{
    ASSERT_EQ(capture.width, e.width);
    ASSERT_EQ(capture.height, e.height);
    uint32_t paper = capture.At(0, 0);
    uint32_t strip = capture.At(0, capture.height - 1);
    int stripTop = StripTop(capture);
    EXPECT_EQ(InkBounds(capture, 0, stripTop, paper), e.text) << "the text";
    EXPECT_EQ(InkBounds(capture, stripTop, capture.height, strip), e.button) << "the button";
}

// Distinct colours in the rows from `top` to `bottom`: two for a bitmap font's ink on paper, many for
// anti-aliased text.
size_t ColoursInRows(const Image& image, int top, int bottom)
{
    std::set<uint32_t> colours;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y) {
        for (int x = 0; x < image.width; ++x)
            colours.insert(image.At(x, y));
    }
    return colours.size();
}

bool IsDialogType(const Xvfb& x, ::Window window)
{
    std::vector<long> types = x.CardinalProperty(window, "_NET_WM_WINDOW_TYPE");
    return types.size() == 1 && static_cast<Atom>(types[0]) == XInternAtom(x.X(), "_NET_WM_WINDOW_TYPE_DIALOG", False);
}

// What fontconfig's own tool names as the desktop's sans-serif face.
std::string FcMatchSansSerif()
{
    std::string file;
    if (FILE* pipe = popen("fc-match -f '%{file}' sans-serif", "r")) {
        char buffer[512];
        while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            file.append(buffer, got);
        pclose(pipe);
    }
    return file;
}

struct Case {
    const char* name;
    std::vector<int> dropped;
    std::vector<const char*> messages;
    const char* answers;  // one a message: 'c' a click on OK, 's' Space
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class MissingPictureTest : public ::testing::TestWithParam<Case> {};

TEST_P(MissingPictureTest, MessagesComeFirstThenTheProgramGoesOn)
{
    const Case& c = GetParam();
    Pictures pictures = ShippedPictures();
    std::vector<std::string> argv{ZORVA_WITHOUT};
    for (int id : c.dropped) {
        argv.push_back(std::to_string(id));
        (id == 101 ? pictures.sprite : id == 102 ? pictures.mask : pictures.background) = Image();
    }
    ProgramRun run;
    run.x = std::make_unique<Xvfb>();
    ASSERT_TRUE(run.x->Ok()) << "Xvfb did not start: " << run.x->Error();
    run.program = std::make_unique<Process>(
        argv, std::vector<std::string>{"DISPLAY=" + run.x->Name(), "SDL_AUDIODRIVER=none"}, "program");

    Face face(FcMatchSansSerif());
    ASSERT_TRUE(face.Ok()) << "the desktop's sans-serif face cannot be opened";
    long openMs = 0;
    for (size_t i = 0; i < c.messages.size(); ++i) {
        SCOPED_TRACE(c.messages[i]);
        ::Window dialog = run.x->FindWindow("Error", 5000);
        ASSERT_NE(dialog, 0u) << "no message; stderr: " << run.program->Stderr();
        EXPECT_EQ(run.x->Property(run.x->TransientFor(dialog), "_NET_WM_NAME"), kProgramTitle);
        EXPECT_EQ(run.x->FindWindow(kProgramTitle, 0), 0u) << "the main window shows before its set-up is done";
        EXPECT_TRUE(IsDialogType(*run.x, dialog));
        // The main window is not mapped yet: the screen's centre.
        int left, top, width, height;
        run.x->Geometry(dialog, left, top, width, height);
        EXPECT_NEAR(left + width / 2, 1280 / 2, 1);
        EXPECT_NEAR(top + height / 2, 1024 / 2, 1);
        Expected expected = PlatformLayout(face, c.messages[i]);
        Image capture = run.x->Capture(dialog);
        ASSERT_NO_FATAL_FAILURE(CheckLayout(capture, expected));
        EXPECT_GE(ColoursInRows(capture, expected.text.y, expected.text.y + expected.text.height), 16u)
            << "the text is not anti-aliased";

        long shown = NowMs();
        std::string id = std::to_string(dialog);
        std::string okX = std::to_string(expected.button.x + expected.button.width / 2);
        std::string okY = std::to_string(expected.button.y + expected.button.height / 2);
        if (i == 0) {
            // As with any button, only a press and its release on it, with the left button, click it:
            // pressed on it and released beside it, or pressed beside it and released on it, it is not.
            RunWithDisplay(run.x->Name(), {"xdotool", "mousemove", "--window", id, okX, okY, "mousedown", "1",
                                           "mousemove", "--window", id, "4", "4", "mouseup", "1"});
            EXPECT_FALSE(run.x->WaitGone(dialog, 400)) << "a press released off the button answered it";
            RunWithDisplay(run.x->Name(), {"xdotool", "mousemove", "--window", id, "4", "4", "mousedown", "1",
                                           "mousemove", "--window", id, okX, okY, "mouseup", "1"});
            EXPECT_FALSE(run.x->WaitGone(dialog, 400)) << "a release on the button alone answered it";
            RunWithDisplay(run.x->Name(), {"xdotool", "mousemove", "--window", id, okX, okY, "click", "3"});
            EXPECT_FALSE(run.x->WaitGone(dialog, 400)) << "the right button answered it";
        }
        SleepMs(i == 0 ? 400 : 100);
        if (c.answers[i] == 's') {
            RunWithDisplay(run.x->Name(), {"xdotool", "windowfocus", "--sync", id, "key", "space"});
        } else {
            RunWithDisplay(run.x->Name(), {"xdotool", "mousemove", "--window", id, okX, okY, "click", "1"});
        }
        ASSERT_TRUE(run.x->WaitGone(dialog, 2000)) << "OK did not dismiss the message";
        openMs += NowMs() - shown;
    }

    run.window = run.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run.window, 0u);
    EXPECT_EQ(run.x->FindWindow("Error", 0), 0u) << "a message more than expected";
    int srcY = -1;
    Image capture;
    ASSERT_TRUE(ShowsAFrame(run, pictures, 3000, srcY, capture, "frame"));
    // The timer started before the pictures were loaded: its ticks ran on while a message was open. (With
    // no background, nothing shows which tick it is.)
    if (openMs > 0 && !pictures.background.Empty()) {
        EXPECT_LT(srcY, 716 - 2) << "hardly a tick in " << openMs << " ms of messages";
    }
    EXPECT_TRUE(ClosesWithCodeZero(run));
}

TEST(MessageFont, IsTheDesktopsSansSerifFace)
{
    std::string face = FcMatchSansSerif();
    ASSERT_FALSE(face.empty()) << "fontconfig names no sans-serif face on this machine";
    EXPECT_EQ(sdlhost::DialogFontFile(), face);
}

TEST(MessageFont, WithNoFontTheBitmapFontStandsIn)
{
    std::string config = OutputPath("no-fonts.conf");
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    ProgramRun run;
    run.x = std::make_unique<Xvfb>();
    ASSERT_TRUE(run.x->Ok());
    run.program = std::make_unique<Process>(
        std::vector<std::string>{ZORVA_WITHOUT, "101"},
        std::vector<std::string>{"DISPLAY=" + run.x->Name(), "SDL_AUDIODRIVER=none", "FONTCONFIG_FILE=" + config},
        "program");
    ::Window dialog = run.x->FindWindow("Error", 5000);
    ASSERT_NE(dialog, 0u) << "no message; stderr: " << run.program->Stderr();
    Image capture = run.x->Capture(dialog);
    ASSERT_FALSE(capture.Empty());
    // Above the button strip: the paper and the ink, nothing between.
    EXPECT_LE(ColoursInRows(capture, 0, StripTop(capture)), 2u);
    RunWithDisplay(run.x->Name(), {"xdotool", "windowfocus", "--sync", std::to_string(dialog), "key", "Return"});
    ASSERT_TRUE(run.x->WaitGone(dialog, 2000)) << "Enter did not dismiss the message";
    run.window = run.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run.window, 0u);
    EXPECT_TRUE(ClosesWithCodeZero(run));
}

// Whether a list of atoms or windows on `window` holds `item`.
bool Lists(const Xvfb& x, ::Window window, const char* property, unsigned long item)
{
    for (long value : x.CardinalProperty(window, property)) {
        if (static_cast<unsigned long>(value) == item)
            return true;
    }
    return false;
}

bool HasAtom(const Xvfb& x, ::Window window, const char* property, const char* atom)
{
    return Lists(x, window, property, XInternAtom(x.X(), atom, False));
}

// Under a window manager, as a user meets it. The box asks to be moved and closed only, and is offered no
// maximise. This manager offers minimise whatever a window asks; minimised, the box comes back, since nothing
// else of the program is on screen yet. It is listed in the taskbar, the program's one entry there.
TEST(MessageUnderAWindowManager, MovesAndClosesOnlyAndCannotBeLost)
{
    ProgramRun run;
    run.x = std::make_unique<Xvfb>();
    ASSERT_TRUE(run.x->Ok()) << "Xvfb did not start: " << run.x->Error();
    WindowManager manager(*run.x);
    ASSERT_TRUE(manager.Ok()) << "the window manager did not start";
    run.program = std::make_unique<Process>(
        std::vector<std::string>{ZORVA_WITHOUT, "101"},
        std::vector<std::string>{"DISPLAY=" + run.x->Name(), "SDL_AUDIODRIVER=none"}, "program");
    ::Window dialog = run.x->FindWindow("Error", 5000);
    ASSERT_NE(dialog, 0u) << "no message; stderr: " << run.program->Stderr();

    // _MOTIF_WM_HINTS: which fields count, the functions (move 4, close 32), the decorations (minimise 32 and
    // maximise 64 among them).
    std::vector<long> motif = run.x->CardinalProperty(dialog, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u) << "no Motif hints";
    EXPECT_EQ(motif[0] & 3, 3) << "functions and decorations not both given";
    EXPECT_EQ(motif[1], 4 | 32) << "functions other than move and close";
    EXPECT_EQ(motif[2] & (32 | 64), 0) << "a minimise or maximise button asked for";
    long until = NowMs() + 2000;
    while (!HasAtom(*run.x, dialog, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_CLOSE") && NowMs() < until)
        SleepMs(20);
    EXPECT_TRUE(HasAtom(*run.x, dialog, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE"));
    EXPECT_TRUE(HasAtom(*run.x, dialog, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_CLOSE"));
    for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        EXPECT_FALSE(HasAtom(*run.x, dialog, "_NET_WM_ALLOWED_ACTIONS", action)) << action;
    EXPECT_FALSE(HasAtom(*run.x, dialog, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(Lists(*run.x, DefaultRootWindow(run.x->X()), "_NET_CLIENT_LIST", dialog))
        << "not among the window manager's clients";

    // The minimise a window manager's button or keys ask for.
    RunWithDisplay(run.x->Name(), {"xdotool", "windowminimize", std::to_string(dialog)});
    SleepMs(1000);
    EXPECT_NE(run.x->FindWindow("Error", 1000), 0u) << "minimised, the box is gone from the screen";
    EXPECT_FALSE(HasAtom(*run.x, dialog, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"));

    Face face(FcMatchSansSerif());
    ASSERT_TRUE(face.Ok());
    Expected expected = PlatformLayout(face, "Can't find the tile bitmap!");
    EXPECT_NO_FATAL_FAILURE(CheckLayout(run.x->Capture(dialog), expected));
    RunWithDisplay(run.x->Name(), {"xdotool", "mousemove", "--window", std::to_string(dialog),
                                   std::to_string(expected.button.x + expected.button.width / 2),
                                   std::to_string(expected.button.y + expected.button.height / 2), "click", "1"});
    ASSERT_TRUE(run.x->WaitGone(dialog, 2000)) << "OK did not dismiss the message";
    run.window = run.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run.window, 0u);
    EXPECT_TRUE(ClosesWithCodeZero(run));
}

const Case kCases[] = {
    {"Sprite", {101}, {"Can't find the tile bitmap!"}, "c"},
    {"SpriteAndBackground", {101, 103}, {"Can't find the tile bitmap!", "Can't find the tile bitmap2!"}, "cs"},
    {"MaskOnly", {102}, {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Missing, MissingPictureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
