// Icons and bitmaps from a program's resources or the system, system metrics.
#include <map>

#include "platform/gdi/objects.h"
#include "platform/gdi/sysicons.h"

using namespace kettrix;
using namespace kettrix::gdi;

namespace {

UINT IdOf(LPCSTR name) {
    return IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)) : 0;
}

} // namespace

// An icon stays loaded for the program's life, as icons are shared resources.
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName) {
    const UINT id = IdOf(lpIconName);
    const res::Picture* picture = hInstance ? res::FindIcon(hInstance, id) : SystemIcon(id);
    if (!picture) {
        return nullptr;
    }
    static std::map<const res::Picture*, HICON> loaded;
    auto [it, inserted] = loaded.try_emplace(picture, nullptr);
    if (inserted) {
        it->second = static_cast<HICON>(Add(IconObject{ImageOf(*picture)}));
    }
    return it->second;
}

HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName) {
    const res::Picture* picture = res::FindBitmap(hInstance, IdOf(lpBitmapName));
    return picture ? static_cast<HBITMAP>(Add(BitmapObject{ImageOf(*picture)})) : nullptr;
}

int GetSystemMetrics(int nIndex) {
    switch (nIndex) {
    case SM_CXSCREEN:
        return user::Current().ScreenSize().cx;
    case SM_CYSCREEN:
        return user::Current().ScreenSize().cy;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    default:
        return 0;
    }
}
