// Process start-up: what the platform's loader does before WinMain, and the exit code after it.
#include "kernel32/module_resources.h"

#include <string>

int main(int argc, char** argv)
{
    // The command line after the program's name, arguments joined by one blank as the platform keeps it.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(ModuleInstance(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
