// The resource packer's script parser on arbitrary text: it ends, and every error names a line of the text.
#include "formats/rc_script.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<RcStatement> statements;
    RcError error;
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (ParseRcScript(text, statements, error)) {
        for (const auto& statement : statements)
            if (statement.line < 1 || statement.line > lines || statement.file.empty())
                std::abort();
    } else if (error.line < 1 || error.line > lines || error.message.empty()) {
        std::abort();
    }
    return 0;
}
