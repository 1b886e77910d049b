// Resource tables in place of the executable's.
#include "support/resources.h"

#include <algorithm>
#include <utility>

namespace support {

namespace {

// Installs a replacement for the table that ModuleResources() returns: the constructor remembers
// the current pointer and sets its own table, and the destructor sets the remembered one again.
// Nested replacements must therefore end in reverse order of creation. The bitmap filter works on
// a copy of the entries installed at that moment.
std::vector<ResourceEntry> WithoutBitmaps(const std::vector<uint16_t>& bitmapIds)
{
    std::vector<ResourceEntry> kept;
    for (const ResourceEntry& entry : ShippedResources()) {
        // Type 2 is RT_BITMAP. An entry of another type stays even when its id is in the list.
        bool bitmap = entry.typeName == nullptr && entry.typeId == 2;
        if (!bitmap || std::find(bitmapIds.begin(), bitmapIds.end(), entry.id) == bitmapIds.end())
            kept.push_back(entry);
    }
    return kept;
}

}  // namespace

std::vector<ResourceEntry> ShippedResources()
{
    const ResourceTable* shipped = ModuleResources();
    if (shipped == nullptr)
        return {};
    return std::vector<ResourceEntry>(shipped->entries, shipped->entries + shipped->count);
}

ResourceTableInPlace::ResourceTableInPlace(std::vector<ResourceEntry> entries)
    : shipped_(ModuleResources()), entries_(std::move(entries))
{
    // table_ points into entries_'s buffer, so entries_ must not grow or be reassigned afterwards.
    table_ = ResourceTable{entries_.data(), entries_.size()};
    SetModuleResources(&table_);
}

ResourceTableInPlace::~ResourceTableInPlace()
{
    SetModuleResources(shipped_);
}

ResourcesWithoutBitmaps::ResourcesWithoutBitmaps(const std::vector<uint16_t>& bitmapIds)
    : ResourceTableInPlace(WithoutBitmaps(bitmapIds))
{}

}  // namespace support
