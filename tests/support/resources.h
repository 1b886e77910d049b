// The executable's resource table with some of its bitmaps left out, as a build without those pictures has
// it: in place of the executable's own for as long as the object lives, which then puts the shipped one back.
#pragma once

#include "kernel32/module_resources.h"

#include <cstdint>
#include <vector>

namespace support {

class ResourcesWithoutBitmaps {
public:
    explicit ResourcesWithoutBitmaps(const std::vector<uint16_t>& bitmapIds);
    ~ResourcesWithoutBitmaps();
    ResourcesWithoutBitmaps(const ResourcesWithoutBitmaps&) = delete;
    ResourcesWithoutBitmaps& operator=(const ResourcesWithoutBitmaps&) = delete;

private:
    const ResourceTable* shipped_;
    std::vector<ResourceEntry> kept_;
    ResourceTable table_{};
};

}  // namespace support
