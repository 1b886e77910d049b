// The shipped program with some of its bitmaps taken out of its resource table, for the desktop tests of
// the missing-picture messages:  zorva_without <bitmap id>...
#include "kernel32/module_resources.h"

#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    static std::vector<ResourceEntry> kept;
    if (const ResourceTable* shipped = ModuleResources()) {
        for (size_t i = 0; i < shipped->count; ++i) {
            const ResourceEntry& entry = shipped->entries[i];
            bool dropped = false;
            for (int a = 1; a < argc; ++a)
                dropped |= entry.typeName == nullptr && entry.typeId == 2 && entry.id == std::atoi(argv[a]);
            if (!dropped)
                kept.push_back(entry);
        }
    }
    static const ResourceTable table{kept.data(), kept.size()};
    SetModuleResources(&table);
    char commandLine[] = "";
    return WinMain(ModuleInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
}
