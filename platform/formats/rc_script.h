// The resource script the packer reads: a line-oriented subset of the platform's .rc language.
//
// Understood: `LANGUAGE primary, sub`; `id BITMAP "file"`, `id ICON "file"`, `id RCDATA "file"` and
// `id TYPE "file"` for a user type (a bare word or a quoted name, stored upper-case as the platform's
// resource compiler does, or a number); memory options (PRELOAD, DISCARDABLE, ...) between type and file;
// `//` and `/* */` comments. Each statement sits on one line so that an error names the right one.
// Not understood, and reported: the preprocessor, named resource identifiers, BEGIN/END blocks, expressions,
// and the other standard resource kinds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class RcKind { Bitmap, Icon, Raw };

struct RcStatement {
    int line = 0;
    RcKind kind = RcKind::Raw;
    uint16_t id = 0;
    uint16_t typeId = 0;   // for an integer type (2 for BITMAP, 10 for RCDATA); 0 when typeName is set
    std::string typeName;  // for a string type ("WAVE")
    std::string file;      // as written, relative to the script's folder
    uint16_t language = 1033;
};

struct RcError {
    int line = 0;
    std::string message;
};

// Parses a whole script. False, with the first error's line and message, when it is malformed.
bool ParseRcScript(std::string_view text, std::vector<RcStatement>& statements, RcError& error);
