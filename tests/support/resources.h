// Resource tables in place of the executable's, for as long as the object lives, which then puts the
// executable's back: a test's own entries, or the executable's with some of its bitmaps left out, as a build
// without those pictures has it.
#pragma once

#include "kernel32/module_resources.h"

#include <cstdint>
#include <vector>

namespace support {

// The entries of the executable's own table.
std::vector<ResourceEntry> ShippedResources();

class ResourceTableInPlace {
public:
    explicit ResourceTableInPlace(std::vector<ResourceEntry> entries);
    ~ResourceTableInPlace();
    ResourceTableInPlace(const ResourceTableInPlace&) = delete;
    ResourceTableInPlace& operator=(const ResourceTableInPlace&) = delete;

private:
    const ResourceTable* shipped_;
    std::vector<ResourceEntry> entries_;
    ResourceTable table_{};
};

class ResourcesWithoutBitmaps : public ResourceTableInPlace {
public:
    explicit ResourcesWithoutBitmaps(const std::vector<uint16_t>& bitmapIds);
};

}  // namespace support
