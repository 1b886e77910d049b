// Resource lookup in the executable: FindResourceA, LoadResource, LockResource, SizeofResource.
//
// The one module is the executable; its table comes from the resource packer. Names and types are matched
// as integer identifiers or, for types, as strings compared without regard to case, as the platform does.
#include "kernel32/module_resources.h"

#include <strings.h>

namespace {

const ResourceTable* g_table = nullptr;

// An HRSRC names an entry of the current table: a tag above the entry's index, as resource handles are
// never freed on the platform either.
constexpr uint32_t kResourceTag = 0x40000000;

bool IsOwnModule(HMODULE hModule)
{
    return hModule == nullptr || hModule == ModuleInstance();
}

bool TypeMatches(const ResourceEntry& entry, LPCSTR lpType)
{
    if (IS_INTRESOURCE(lpType))
        return entry.typeName == nullptr && entry.typeId == static_cast<uint16_t>(reinterpret_cast<uintptr_t>(lpType));
    return entry.typeName != nullptr && strcasecmp(entry.typeName, lpType) == 0;
}

const ResourceEntry* EntryOf(HMODULE hModule, HRSRC hResInfo)
{
    auto value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hResInfo));
    if (!IsOwnModule(hModule) || g_table == nullptr || (value & 0xF0000000) != kResourceTag)
        return nullptr;
    uint32_t index = (value & 0x0FFFFFFF) - 1;
    return index < g_table->count ? &g_table->entries[index] : nullptr;
}

}  // namespace

const ResourceTable* SetModuleResources(const ResourceTable* table)
{
    const ResourceTable* previous = g_table;
    g_table = table;
    return previous;
}

const ResourceTable* ModuleResources()
{
    return g_table;
}

HINSTANCE ModuleInstance()
{
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x00400000));
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    return lpModuleName == nullptr ? ModuleInstance() : nullptr;
}

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType)
{
    if (!IsOwnModule(hModule) || g_table == nullptr || !IS_INTRESOURCE(lpName) || lpType == nullptr)
        return nullptr;
    auto id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(lpName));
    for (size_t i = 0; i < g_table->count; ++i) {
        if (g_table->entries[i].id == id && TypeMatches(g_table->entries[i], lpType))
            return reinterpret_cast<HRSRC>(static_cast<uintptr_t>(kResourceTag | (i + 1)));
    }
    return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo)
{
    const ResourceEntry* entry = EntryOf(hModule, hResInfo);
    return entry ? const_cast<unsigned char*>(entry->data) : nullptr;
}

LPVOID WINAPI LockResource(HGLOBAL hResData)
{
    return hResData;
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo)
{
    const ResourceEntry* entry = EntryOf(hModule, hResInfo);
    return entry ? entry->size : 0;
}
