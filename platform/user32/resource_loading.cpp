// user32's resource loading: LoadBitmapA, LoadIconA, LoadCursorA, DestroyIcon, and UserIconImage (the pixels
// of a class's icon, which window creation hands the host).
//
// Bitmaps: integer identifiers from the module's RT_BITMAP resources, decoded by gdi32 into a new bitmap
// on every call. Icons and cursors are shared, as on the platform: loading the same one again gives the same
// handle, and DestroyIcon leaves a shared icon alive (it reports success), since a class may still use it.
// System icons (IDI_*) and cursors (IDC_*) are objects without pixels of their own; the module's icons come
// from RT_GROUP_ICON and RT_ICON, the image nearest 32x32 decoded to ARGB.
// Limits: no named resources, no system bitmaps, no cursors of the module's own.
#include "common/handle_table.h"
#include "gdi32/gdi_internal.h"
#include "kernel32/module_resources.h"
#include "formats/icon_image.h"
#include "user32/icons.h"

#include <map>
#include <memory>
#include <tuple>

namespace {

constexpr int kIconSize = 32;

struct IconObject {
    bool cursor = false;
    bool hasImage = false;
    IconImage image;
};

HandleTable<IconObject> g_icons(3);

// Shared handles by kind, system or module, and identity: the identifier for system objects, the group's
// bytes for the module's icons (so a different resource table never yields a stale icon).
using IconKey = std::tuple<bool, const void*, uint16_t>;
std::map<IconKey, uint32_t> g_shared;

bool IsSystemIcon(uint16_t id)
{
    return id >= 32512 && id <= 32518;  // IDI_APPLICATION ... IDI_SHIELD
}

bool IsSystemCursor(uint16_t id)
{
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651 && id != 32647);  // IDC_ARROW ...
}

const void* ResourceBytes(HINSTANCE hInstance, LPCSTR name, LPCSTR type, DWORD& size)
{
    HRSRC hrsrc = FindResourceA(hInstance, name, type);
    size = hrsrc ? SizeofResource(hInstance, hrsrc) : 0;
    return hrsrc ? LockResource(LoadResource(hInstance, hrsrc)) : nullptr;
}

template <typename H>
H* Shared(const IconKey& key, std::unique_ptr<IconObject> (*make)(HINSTANCE, uint16_t), HINSTANCE hInstance,
          uint16_t id)
{
    auto found = g_shared.find(key);
    if (found != g_shared.end() && g_icons.Find(found->second))
        return HandleOf<H*>(found->second);
    std::unique_ptr<IconObject> object = make(hInstance, id);
    if (!object)
        return nullptr;
    uint32_t handle = g_icons.Add(std::move(object));
    if (handle)
        g_shared[key] = handle;
    return HandleOf<H*>(handle);
}

std::unique_ptr<IconObject> SystemIcon(HINSTANCE, uint16_t)
{
    return std::make_unique<IconObject>();
}

std::unique_ptr<IconObject> SystemCursor(HINSTANCE, uint16_t)
{
    auto object = std::make_unique<IconObject>();
    object->cursor = true;
    return object;
}

std::unique_ptr<IconObject> ModuleIcon(HINSTANCE hInstance, uint16_t groupId)
{
    DWORD size = 0;
    const void* group = ResourceBytes(hInstance, MAKEINTRESOURCEA(groupId), RT_GROUP_ICON, size);
    uint16_t imageId = 0;
    if (!group || !PickGroupIcon(group, size, kIconSize, imageId))
        return nullptr;
    const void* image = ResourceBytes(hInstance, MAKEINTRESOURCEA(imageId), RT_ICON, size);
    auto object = std::make_unique<IconObject>();
    if (!image || !DecodeIconImage(image, size, object->image))
        return nullptr;
    object->hasImage = true;
    return object;
}

uint16_t IdOf(LPCSTR name)
{
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
}

}  // namespace

HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName)
{
    if (hInstance == nullptr || !IS_INTRESOURCE(lpBitmapName))
        return nullptr;
    DWORD size = 0;
    const void* data = ResourceBytes(hInstance, lpBitmapName, RT_BITMAP, size);
    return data ? GdiBitmapFromPackedDib(data, size) : nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (!IS_INTRESOURCE(lpIconName))
        return nullptr;
    uint16_t id = IdOf(lpIconName);
    if (hInstance == nullptr)
        return IsSystemIcon(id) ? Shared<HICON__>({false, nullptr, id}, SystemIcon, nullptr, id) : nullptr;
    DWORD size = 0;
    const void* group = ResourceBytes(hInstance, lpIconName, RT_GROUP_ICON, size);
    return group ? Shared<HICON__>({false, group, id}, ModuleIcon, hInstance, id) : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (hInstance != nullptr || !IS_INTRESOURCE(lpCursorName) || !IsSystemCursor(IdOf(lpCursorName)))
        return nullptr;
    uint16_t id = IdOf(lpCursorName);
    return Shared<HICON__>({true, nullptr, id}, SystemCursor, nullptr, id);
}

BOOL WINAPI DestroyIcon(HICON hIcon)
{
    return g_icons.Find(hIcon) ? TRUE : FALSE;
}

bool UserIconImage(HICON hIcon, IconImage& out)
{
    const IconObject* object = g_icons.Find(hIcon);
    if (!object || !object->hasImage)
        return false;
    out = object->image;
    return true;
}
