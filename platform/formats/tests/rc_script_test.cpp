/*
 * Feeds resource scripts held as string literals to ParseRcScript and checks the statements or the
 * error it gives back. The accepted script is compared field by field, with types and languages
 * already resolved to numbers; the refused ones form a table of text, line and a piece of the
 * message. Further tests cover scripts that define nothing and what counts as a duplicate. Each
 * parse gets its own statement list and error, so no case depends on another.
 */
#include "formats/rc_script.h"

#include <gtest/gtest.h>

TEST(RcScript, ReadsTheProgramsScriptForm)
{
    // The byte order mark must not become part of the first token. CRLF and LF line ends are mixed
    // and each counts as one line; the last statement has no line end at all.
    const char* text = "\xEF\xBB\xBF// The program's resources.\r\n"
                       "LANGUAGE 9, 1\r\n"
                       "\r\n"
                       "101 BITMAP \"sprite.bmp\"\r\n"
                       "102 bitmap DISCARDABLE \"dir\\\\mask.bmp\" // trailing comment\n"
                       "/* a comment\n"
                       "   over two lines */ 103 BITMAP \"back ground.bmp\"\n"
                       "105 WAVE \"music.wav\"\n"
                       "LANGUAGE 0x07, 0x01\n"
                       "106 \"Midi\" PRELOAD MOVEABLE \"a\"\"b.mid\"\n"
                       "107 256 \"blob.bin\"\n"
                       "108 RCDATA \"data.bin\"\n"
                       "32512 ICON \"icon.ico\"";
    std::vector<RcStatement> statements;
    RcError error;
    ASSERT_TRUE(ParseRcScript(text, statements, error)) << error.line << ": " << error.message;
    ASSERT_EQ(statements.size(), 8u);

    struct Expected {
        int line;
        RcKind kind;
        uint16_t id, typeId;
        const char* typeName;
        const char* file;
        uint16_t language;
    };
    // The language is the second number shifted left by 10 plus the first: 9, 1 gives 1024 + 9 =
    // 1033, and 7, 1 gives 1031 for the statements after it. A type given by name keeps typeId 0
    // and is upper-cased, so "Midi" becomes MIDI; a known keyword or a number fills typeId and
    // leaves the name empty. ICON yields 14, the group icon type.
    const Expected expected[] = {
        {4, RcKind::Bitmap, 101, 2, "", "sprite.bmp", 1033},
        {5, RcKind::Bitmap, 102, 2, "", "dir\\mask.bmp", 1033},
        {6, RcKind::Bitmap, 103, 2, "", "back ground.bmp", 1033},
        {8, RcKind::Raw, 105, 0, "WAVE", "music.wav", 1033},
        {10, RcKind::Raw, 106, 0, "MIDI", "a\"b.mid", 1031},
        {11, RcKind::Raw, 107, 256, "", "blob.bin", 1031},
        {12, RcKind::Raw, 108, 10, "", "data.bin", 1031},
        {13, RcKind::Icon, 32512, 14, "", "icon.ico", 1031},
    };
    for (size_t i = 0; i < statements.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(statements[i].line, expected[i].line);
        EXPECT_EQ(statements[i].kind, expected[i].kind);
        EXPECT_EQ(statements[i].id, expected[i].id);
        EXPECT_EQ(statements[i].typeId, expected[i].typeId);
        EXPECT_EQ(statements[i].typeName, expected[i].typeName);
        EXPECT_EQ(statements[i].file, expected[i].file);
        EXPECT_EQ(statements[i].language, expected[i].language);
    }
}

TEST(RcScript, EmptyAndCommentOnlyScriptsHoldNothing)
{
    for (const char* text : {"", "\n\n", "// nothing\n/* at */ /* all */", "LANGUAGE 9, 1\n"}) {
        // Begins with one statement in the list, so the parse must clear it and not merely add
        // nothing.
        std::vector<RcStatement> statements{RcStatement{}};
        RcError error;
        EXPECT_TRUE(ParseRcScript(text, statements, error)) << text;
        EXPECT_TRUE(statements.empty()) << text;
    }
}

TEST(RcScript, BrokenLinesAreReportedWithTheirLineNumber)
{
    struct Case {
        // A view and not a C string, because one case holds a null character in the middle. That
        // case passes a length, since a view made from the literal alone would end at the null.
        std::string_view text;
        int line;
        const char* message;  // a part of the message
    };
    // The 20-digit identifier exceeds even 64 bits and must be reported as too large, not wrap
    // round to a valid number. LANGUAGE takes 10 bits and 6 bits, so 0x400 (1024) and 64 are the
    // first values refused. An unterminated string or comment is reported at the line where it
    // opens, a duplicate at the later statement. Type names compare without regard to case, so
    // WAVE and "wave" collide.
    const Case cases[] = {
        {"101 BITMAP", 1, "wants a quoted file name"},
        {"LANGUAGE 9, 1\n\n101 BITMAP sprite.bmp\n", 3, "wants a quoted file name (found 'SPRITE')"},
        {"101 BITMAP \"sprite.bmp\n102 BITMAP \"mask.bmp\"\n", 1, "unterminated string"},
        {"101 BITMAP \"\"", 1, "empty file name"},
        {"101 BITMAP \"a.bmp\" \"b.bmp\"", 1, "after the file name"},
        {"101 BITMAP \"a.bmp\" 7", 1, "after the file name"},
        {"101", 1, "has no type"},
        {"\n101 , \"a.bmp\"", 2, "no valid type"},
        {"101 \"\" \"a.bmp\"", 1, "no valid type"},
        {"101 0 \"a.bmp\"", 1, "no valid type"},
        {"101 70000 \"a.bmp\"", 1, "no valid type"},
        {"101 DISCARDABLE \"a.bmp\"", 1, "no valid type"},
        {"70000 BITMAP \"a.bmp\"", 1, "larger than 65535"},
        {"99999999999999999999 BITMAP \"a.bmp\"", 1, "larger than 65535"},
        {"IDB_SPRITE BITMAP \"a.bmp\"", 1, "is not a number"},
        {"\"name\" BITMAP \"a.bmp\"", 1, "is not a number"},
        {"101x BITMAP \"a.bmp\"", 1, "at the start of a statement"},
        {"0x BITMAP \"a.bmp\"", 1, "at the start of a statement"},
        {"-101 BITMAP \"a.bmp\"", 1, "at the start of a statement"},
        {"100+1 BITMAP \"a.bmp\"", 1, "no valid type (found '+')"},
        {"#include <windows.h>\n", 1, "preprocessor"},
        {"\n\n  #define IDB 101", 3, "preprocessor"},
        {"LANGUAGE 9", 1, "two numbers"},
        {"LANGUAGE 9 1", 1, "two numbers"},
        {"LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US", 1, "two numbers"},
        {"LANGUAGE 9, 1, 2", 1, "two numbers"},
        {"LANGUAGE 0x400, 1", 1, "out of range"},
        {"LANGUAGE 9, 64", 1, "out of range"},
        {"STRINGTABLE\nBEGIN\n1 \"x\"\nEND", 1, "STRINGTABLE statements are not supported"},
        {"1 DIALOG \"x\"", 1, "DIALOG resources are not supported"},
        {"1 CURSOR \"arrow.cur\"", 1, "CURSOR resources are not supported"},
        {"1 VERSIONINFO", 1, "VERSIONINFO resources are not supported"},
        {"101 BITMAP \"a.bmp\"\n/* open\n\n", 2, "unterminated comment"},
        {"101 BITMAP \"a.bmp\"\n102 BITMAP \"b.bmp\"\n101 BITMAP \"c.bmp\"", 3, "defined twice (first at line 1)"},
        {"105 WAVE \"a.wav\"\n105 \"wave\" \"b.wav\"", 2, "defined twice"},
        {"101 BITMAP \"a.bmp\" {", 1, "after the file name"},
        {std::string_view("101 BITMAP \"a\0b\"", 17), 1, "null character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        std::vector<RcStatement> statements;
        RcError error;
        EXPECT_FALSE(ParseRcScript(c.text, statements, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

// Type, number and language together identify a resource. The first three statements share 101 but
// differ in type, and the last repeats BITMAP 101 under another language, so all four are kept.
TEST(RcScript, SameIdentifierInAnotherTypeOrLanguageIsAllowed)
{
    const char* text = "101 BITMAP \"a.bmp\"\n"
                       "101 WAVE \"a.wav\"\n"
                       "101 RCDATA \"a.bin\"\n"
                       "LANGUAGE 7, 1\n"
                       "101 BITMAP \"b.bmp\"\n";
    std::vector<RcStatement> statements;
    RcError error;
    EXPECT_TRUE(ParseRcScript(text, statements, error)) << error.message;
    EXPECT_EQ(statements.size(), 4u);
}
