// The shipped program with some of its bitmaps taken out of its resource table, for the desktop tests of
// the missing-picture messages:  zorva_without <bitmap id>...
#include "support/resources.h"

#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<uint16_t> ids;
    for (int a = 1; a < argc; ++a)
        ids.push_back(static_cast<uint16_t>(std::atoi(argv[a])));
    support::ResourcesWithoutBitmaps without(ids);
    char commandLine[] = "";
    return WinMain(ModuleInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
}
