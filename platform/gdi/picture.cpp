// Icons and bitmaps from a program's resources or the system, cursors, system metrics.
#include <map>
#include <utility>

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

HCURSOR LoadCursor(HINSTANCE, LPCSTR lpCursorName) {
    static const HCURSOR arrow = static_cast<HCURSOR>(Add(CursorObject{false}));
    static const HCURSOR wait = static_cast<HCURSOR>(Add(CursorObject{true}));
    const UINT id = IdOf(lpCursorName);
    return id == IdOf(IDC_WAIT) ? wait : id == IdOf(IDC_ARROW) ? arrow : nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor) {
    static HCURSOR current = LoadCursor(nullptr, IDC_ARROW);
    const CursorObject* cursor = Get<CursorObject>(hCursor);
    if (!cursor) {
        return current;
    }
    user::Current().SetWaitCursor(cursor->wait);
    return std::exchange(current, hCursor);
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
