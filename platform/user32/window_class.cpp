// Window classes: RegisterClassExA, UnregisterClassA, GetClassInfoExA.
//
// Classes belong to the one module; names are matched without regard to case, or by the atom that
// RegisterClassExA returned. Extra class and window bytes are counted but not allocated (no call reads them),
// and classes have no menus.
#include "user_internal.h"

#include <strings.h>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<WindowClass>>& Classes()
{
    static std::vector<std::unique_ptr<WindowClass>> classes;
    return classes;
}

// Atoms of registered classes come from the platform's string-atom range.
constexpr ATOM kFirstAtom = 0xC000;
ATOM g_nextAtom = kFirstAtom;

bool Matches(const WindowClass& windowClass, LPCSTR lpClassName)
{
    if (IS_INTRESOURCE(lpClassName))
        return windowClass.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(lpClassName));
    return strcasecmp(windowClass.name.c_str(), lpClassName) == 0;
}

}  // namespace

WindowClass* UserFindClass(LPCSTR lpClassName)
{
    if (lpClassName == nullptr)
        return nullptr;
    for (auto& windowClass : Classes())
        if (Matches(*windowClass, lpClassName))
            return windowClass.get();
    return nullptr;
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx)
{
    if (lpwcx == nullptr || lpwcx->cbSize != sizeof(WNDCLASSEXA) || lpwcx->lpfnWndProc == nullptr ||
        lpwcx->lpszClassName == nullptr || IS_INTRESOURCE(lpwcx->lpszClassName) || lpwcx->lpszClassName[0] == '\0' ||
        lpwcx->cbClsExtra < 0 || lpwcx->cbWndExtra < 0) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    if (UserFindClass(lpwcx->lpszClassName) != nullptr) {
        SetLastError(kErrorClassAlreadyExists);
        return 0;
    }
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->atom = g_nextAtom++;
    windowClass->name = lpwcx->lpszClassName;
    windowClass->fields = *lpwcx;
    windowClass->fields.lpszMenuName = nullptr;
    windowClass->fields.lpszClassName = nullptr;
    windowClass->windows = 0;
    ATOM atom = windowClass->atom;
    Classes().push_back(std::move(windowClass));
    return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE)
{
    auto& classes = Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (!Matches(**it, lpClassName))
            continue;
        if ((*it)->windows > 0) {
            SetLastError(kErrorClassHasWindows);
            return FALSE;
        }
        classes.erase(it);
        return TRUE;
    }
    SetLastError(kErrorClassDoesNotExist);
    return FALSE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR lpszClass, WNDCLASSEXA* lpwcx)
{
    WindowClass* windowClass = UserFindClass(lpszClass);
    if (windowClass == nullptr || lpwcx == nullptr) {
        SetLastError(kErrorClassDoesNotExist);
        return FALSE;
    }
    UINT cbSize = lpwcx->cbSize;
    *lpwcx = windowClass->fields;
    lpwcx->cbSize = cbSize;
    lpwcx->lpszClassName = windowClass->name.c_str();
    return windowClass->atom;
}
