// The executable's resources on Linux: a table that the resource packer generates from resources/app.rc.
//
// The generated code registers its table before main runs; FindResourceA and its siblings look up in it.
// Tests may put a table of their own in place (a program built without one picture, say).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct ResourceEntry {
    const char* typeName;  // a string type ("WAVE"), or null for an integer type
    uint16_t typeId;       // the integer type (RT_BITMAP is 2) when typeName is null
    uint16_t id;           // integer identifier
    uint16_t language;     // 1033 for this program's resources
    const unsigned char* data;
    uint32_t size;
};

struct ResourceTable {
    const ResourceEntry* entries;
    size_t count;
};

// Replaces the module's table; null leaves the module with no resources. Returns the previous one.
const ResourceTable* SetModuleResources(const ResourceTable* table);
const ResourceTable* ModuleResources();

// The one module: the executable. Its instance handle is this fixed value.
HINSTANCE ModuleInstance();
