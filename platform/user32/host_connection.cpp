// The layer's one connection to its host, opened on first need, and what happens when there is none.
#include "user_internal.h"

#include <cstdio>
#include <cstdlib>

namespace {
bool g_hostOpen = false;
}

// A Win32 program cannot tell that no window will ever exist: its message loop would wait forever. So the
// layer, and only here, ends the process with one line saying why and a failure code.
void UserCannotOpenWindow(const std::string& reason)
{
    std::fprintf(stderr, "cannot open a window: %s\n", reason.c_str());
    std::fflush(stderr);
    std::exit(EXIT_FAILURE);
}

void UserRequireHost()
{
    if (g_hostOpen)
        return;
    std::string reason;
    if (!host::Open(reason))
        UserCannotOpenWindow(reason);
    g_hostOpen = true;
}
