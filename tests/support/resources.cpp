// A resource table less some bitmaps.
#include "support/resources.h"

#include <algorithm>

namespace support {

ResourcesWithoutBitmaps::ResourcesWithoutBitmaps(const std::vector<uint16_t>& bitmapIds) : shipped_(ModuleResources())
{
    for (size_t i = 0; shipped_ != nullptr && i < shipped_->count; ++i) {
        const ResourceEntry& entry = shipped_->entries[i];
        bool bitmap = entry.typeName == nullptr && entry.typeId == 2;
        if (!bitmap || std::find(bitmapIds.begin(), bitmapIds.end(), entry.id) == bitmapIds.end())
            kept_.push_back(entry);
    }
    table_ = ResourceTable{kept_.data(), kept_.size()};
    SetModuleResources(&table_);
}

ResourcesWithoutBitmaps::~ResourcesWithoutBitmaps()
{
    SetModuleResources(shipped_);
}

}  // namespace support
