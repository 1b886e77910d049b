// Parser of the packer's .rc subset: text in, statements or the first error out, no I/O.
#include "formats/rc_script.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

namespace {

// Turns script text into statements in two stages, one line at a time. ParseRcScript pulls a line
// of tokens from the Lexer, hands it to the Parser, and stops at the first failure of either. The
// lexer carries its position and line number from call to call; the parser carries the current
// language and the resources defined so far, so lines must go through in order and one parser must
// serve the whole script. Malformed numbers and stray characters are not lexer errors: they become
// Other tokens, which the parser rejects with a message that quotes them.
enum class TokenKind { Number, Word, String, Comma, Other };

struct Token {
    TokenKind kind;
    std::string text;  // words upper-cased; strings unquoted; the character itself for Other
    // Meaningful for Number alone; text then keeps the spelling, so a message quotes 0x10000 as it
    // was written.
    uint32_t value = 0;
};

// ReadNumber clamps to this value instead of wrapping. The parser accepts nothing above 0xFFFF, so
// a clamped number fails its range check like any other large one.
constexpr uint32_t kNumberTooLarge = 0xFFFFFFFF;

bool IsWordStart(char c)
{
    // The cast matters: passing a negative char to the <cctype> functions is undefined, and bytes
    // from 0x80 up are negative where char is signed.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Keywords and type names are compared in upper case, so `icon` and `ICON` are the same word.
std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Splits the script into lines of tokens, comments removed. A block comment may span lines; a string may not.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text)
    {
        // A UTF-8 byte order mark would otherwise become Other tokens and spoil the first
        // statement.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
    }

    // The next line's tokens; false at the end of the text or on an error.
    bool NextLine(std::vector<Token>& tokens, int& line, RcError& error)
    {
        tokens.clear();
        if (done_)
            return false;
        // Taken before scanning: a block comment may carry the scan over several lines, and the
        // statement then reports the line where the scan began.
        line = line_;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++pos_;
                ++line_;
                return true;
            }
            // Treating the carriage return as a blank lets CRLF scripts pass; the line feed alone
            // ends a line.
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '/' && Peek(1) == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else if (c == '/' && Peek(1) == '*') {
                // line_ moves on while the comment is skipped, so the opening line is kept for the
                // error, which would otherwise point at the end of the text.
                int opened = line_;
                pos_ += 2;
                while (pos_ < text_.size() && !(text_[pos_] == '*' && Peek(1) == '/')) {
                    if (text_[pos_] == '\n')
                        ++line_;
                    ++pos_;
                }
                if (pos_ >= text_.size())
                    return Fail(error, opened, "unterminated comment");
                pos_ += 2;
            } else if (c == '"') {
                Token token{TokenKind::String, {}};
                if (!ReadString(token.text, error))
                    return false;
                tokens.push_back(std::move(token));
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                tokens.push_back(ReadNumber());
            } else if (IsWordStart(c)) {
                size_t start = pos_;
                while (pos_ < text_.size() && IsWordChar(text_[pos_]))
                    ++pos_;
                tokens.push_back({TokenKind::Word, Upper(text_.substr(start, pos_ - start))});
            } else if (c == ',') {
                ++pos_;
                tokens.push_back({TokenKind::Comma, ","});
            } else {
                ++pos_;
                tokens.push_back({TokenKind::Other, std::string(1, c)});
            }
        }
        // The last line needs no line feed: its tokens go out now, and the next call returns
        // false. A text that ends in a line feed yields one more, empty line here.
        done_ = true;
        return true;
    }

private:
    // Past the end this gives a null character, which matches none of the characters looked for,
    // so callers need no bounds check of their own.
    char Peek(size_t ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

    bool Fail(RcError& error, int line, std::string message)
    {
        error = {line, std::move(message)};
        // Ends the scan for good: later calls return false without reading on from the middle of a
        // broken token.
        done_ = true;
        return false;
    }

    // A quoted string: "" stands for one quote and a backslash escapes the next character, as in the
    // platform's resource compiler.
    bool ReadString(std::string& out, RcError& error)
    {
        ++pos_;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            // The line end is left unread and falls through to the error below.
            if (c == '\n' || c == '\r')
                break;
            if (c == '"') {
                if (Peek(1) == '"') {
                    out += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return true;
            }
            // The escaped character is taken literally, so \n gives the letter n. A file name
            // therefore needs doubled backslashes: "res\\a.ico" gives res\a.ico, but "res\a.ico"
            // gives resa.ico. A backslash at the end of the line is not an escape, which keeps the
            // line end visible to the check above.
            if (c == '\\' && pos_ + 1 < text_.size() && Peek(1) != '\n' && Peek(1) != '\r') {
                out += Peek(1);
                pos_ += 2;
                continue;
            }
            if (c == '\0')
                return Fail(error, line_, "a string holds a null character");
            out += c;
            ++pos_;
        }
        return Fail(error, line_, "unterminated string");
    }

    // Decimal or 0x hexadecimal; an L or U suffix is allowed. Letters glued on make the token malformed.
    Token ReadNumber()
    {
        size_t start = pos_;
        uint64_t value = 0;
        bool hex = text_[pos_] == '0' && (Peek(1) == 'x' || Peek(1) == 'X');
        // A bare 0x has no digits yet and stays malformed unless the loop finds one; a decimal
        // number starts on a digit.
        bool digits = !hex;
        if (hex)
            pos_ += 2;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            int digit;
            if (std::isdigit(static_cast<unsigned char>(c)))
                digit = c - '0';
            else if (hex && std::isxdigit(static_cast<unsigned char>(c)))
                digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
            else
                break;
            digits = true;
            // Clamping at each step keeps value within 32 bits, so the next multiplication by 16
            // cannot overflow the 64-bit sum however long the number is.
            value = std::min<uint64_t>(value * (hex ? 16 : 10) + digit, kNumberTooLarge);
            ++pos_;
        }
        if (pos_ < text_.size() &&
            (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' || text_[pos_] == 'u'))
            ++pos_;
        // One suffix letter was consumed above, so 5L is 5, while 5UL and 12ab are malformed. The
        // remaining letters are swallowed so that the message shows the whole spelling.
        bool glued = pos_ < text_.size() && IsWordChar(text_[pos_]);
        while (pos_ < text_.size() && IsWordChar(text_[pos_]))
            ++pos_;
        std::string spelling(text_.substr(start, pos_ - start));
        if (!digits || glued)
            return {TokenKind::Other, spelling};
        return {TokenKind::Number, spelling, static_cast<uint32_t>(value)};
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    bool done_ = false;
};

// Expects an upper-case word, as the lexer delivers it. The options are recognised and skipped,
// and leave no trace in the statement.
bool IsMemoryOption(const std::string& word)
{
    static const char* const kOptions[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                           "PURE",    "IMPURE",     "SHARED", "NONSHARED"};
    return std::find_if(std::begin(kOptions), std::end(kOptions), [&](const char* option) { return word == option; }) !=
           std::end(kOptions);
}

// Checked both at the start of a line, for forms such as STRINGTABLE and BEGIN, and in the type
// position. Without it these words would pass there as user type names.
bool IsUnsupportedKind(const std::string& word)
{
    static const char* const kKinds[] = {"CURSOR",       "DIALOG",       "DIALOGEX",    "MENU",    "MENUEX",
                                         "STRINGTABLE",  "ACCELERATORS", "VERSIONINFO", "FONT",    "HTML",
                                         "MESSAGETABLE", "TEXTINCLUDE",  "DLGINCLUDE",  "TOOLBAR", "PLUGPLAY",
                                         "VXD",          "ANICURSOR",    "ANIICON",     "BEGIN",   "END"};
    return std::find_if(std::begin(kKinds), std::end(kKinds), [&](const char* kind) { return word == kind; }) !=
           std::end(kKinds);
}

std::string Describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::String:
        return "\"" + token.text + "\"";
    case TokenKind::Comma:
        return "','";
    default:
        return "'" + token.text + "'";
    }
}

class Parser {
public:
    bool Line(const std::vector<Token>& tokens, int line, std::vector<RcStatement>& out, RcError& error)
    {
        line_ = line;
        // Borrowed for this call so that Fail can reach it; each call to Line sets it anew.
        error_ = &error;
        if (tokens.empty())
            return true;
        const Token& first = tokens[0];
        if (first.kind == TokenKind::Other && first.text == "#")
            return Fail("preprocessor directives are not supported");
        // Must come before the checks below, which reject every other word at the start of a line.
        if (first.kind == TokenKind::Word && first.text == "LANGUAGE")
            return Language(tokens);
        if (first.kind == TokenKind::Word && IsUnsupportedKind(first.text))
            return Fail(first.text + " statements are not supported");
        if (first.kind == TokenKind::Word || first.kind == TokenKind::String)
            return Fail("resource identifier " + Describe(first) + " is not a number (names are not supported)");
        if (first.kind != TokenKind::Number)
            return Fail("unexpected " + Describe(first) + " at the start of a statement");
        return Resource(tokens, out);
    }

private:
    bool Fail(std::string message)
    {
        *error_ = {line_, std::move(message)};
        return false;
    }

    bool Language(const std::vector<Token>& tokens)
    {
        if (tokens.size() != 4 || tokens[1].kind != TokenKind::Number || tokens[2].kind != TokenKind::Comma ||
            tokens[3].kind != TokenKind::Number)
            return Fail("LANGUAGE wants two numbers: LANGUAGE primary, sub");
        if (tokens[1].value > 0x3FF || tokens[3].value > 0x3F)
            return Fail("LANGUAGE " + tokens[1].text + ", " + tokens[3].text + " is out of range");
        // The primary language takes the low 10 bits and the sublanguage the 6 above: LANGUAGE 9,
        // 1 gives (1 << 10) | 9 = 1033. It holds for the statements after it until the next
        // LANGUAGE line.
        language_ = static_cast<uint16_t>((tokens[3].value << 10) | tokens[1].value);
        return true;
    }

    bool Resource(const std::vector<Token>& tokens, std::vector<RcStatement>& out)
    {
        const Token& id = tokens[0];
        if (id.value > 0xFFFF)
            return Fail("resource identifier " + id.text + " is larger than 65535");
        if (tokens.size() < 2)
            return Fail("resource " + id.text + " has no type");

        RcStatement statement;
        statement.line = line_;
        statement.id = static_cast<uint16_t>(id.value);
        statement.language = language_;
        const Token& type = tokens[1];
        if (type.kind == TokenKind::Word && type.text == "BITMAP") {
            statement.kind = RcKind::Bitmap;
            statement.typeId = 2;
        } else if (type.kind == TokenKind::Word && type.text == "ICON") {
            statement.kind = RcKind::Icon;
            // 14 is the group type, RT_GROUP_ICON, not the type of the single images, RT_ICON.
            statement.typeId = 14;
        } else if (type.kind == TokenKind::Word && type.text == "RCDATA") {
            // The kind stays Raw, the default, as it does for user and numeric types.
            statement.typeId = 10;
        } else if (type.kind == TokenKind::Word && IsUnsupportedKind(type.text)) {
            return Fail(type.text + " resources are not supported");
        } else if (type.kind == TokenKind::Word && !IsMemoryOption(type.text)) {
            statement.typeName = type.text;
        } else if (type.kind == TokenKind::String && !type.text.empty()) {
            // A quoted type is a name even when it spells a standard kind: "BITMAP" sets typeName,
            // not type 2.
            statement.typeName = Upper(type.text);
        } else if (type.kind == TokenKind::Number && type.value >= 1 && type.value <= 0xFFFF) {
            // Zero is refused because typeId 0 means that typeName holds the type.
            statement.typeId = static_cast<uint16_t>(type.value);
        } else {
            return Fail("resource " + id.text + " has no valid type (found " + Describe(type) + ")");
        }

        size_t next = 2;
        while (next < tokens.size() && tokens[next].kind == TokenKind::Word && IsMemoryOption(tokens[next].text))
            ++next;
        if (next >= tokens.size() || tokens[next].kind != TokenKind::String)
            return Fail("resource " + id.text + " " + type.text + " wants a quoted file name" +
                        (next < tokens.size() ? " (found " + Describe(tokens[next]) + ")" : ""));
        statement.file = tokens[next].text;
        if (statement.file.empty())
            return Fail("resource " + id.text + " " + type.text + " has an empty file name");
        if (next + 1 < tokens.size())
            return Fail("unexpected " + Describe(tokens[next + 1]) + " after the file name");

        // The kind is left out, so `5 BITMAP "a"` and `5 2 "b"` collide, both being type 2. The
        // same identifier in two languages is allowed.
        auto key = std::make_tuple(statement.typeId, statement.typeName, statement.id, statement.language);
        // emplace leaves an existing entry alone, so where->second is still the line of the first
        // definition.
        auto [where, fresh] = seen_.emplace(key, line_);
        if (!fresh)
            return Fail("resource " + id.text + " " + type.text + " is defined twice (first at line " +
                        std::to_string(where->second) + ")");
        out.push_back(std::move(statement));
        return true;
    }

    int line_ = 0;
    RcError* error_ = nullptr;
    // The language before any LANGUAGE line, equal to LANGUAGE 9, 1.
    uint16_t language_ = 1033;
    std::map<std::tuple<uint16_t, std::string, uint16_t, uint16_t>, int> seen_;
};

}  // namespace

bool ParseRcScript(std::string_view text, std::vector<RcStatement>& statements, RcError& error)
{
    // On failure the statements read before the error remain in the list, so callers must go by
    // the result.
    statements.clear();
    error = {};
    Lexer lexer(text);
    Parser parser;
    std::vector<Token> tokens;
    int line = 0;
    while (lexer.NextLine(tokens, line, error)) {
        if (!parser.Line(tokens, line, statements, error))
            return false;
    }
    // The lexer returns false both at the end and on an error; only an error leaves a message.
    return error.message.empty();
}
