// Drawing objects owned by framework objects, and the framework's wrappers for foreign ones.
#include "platform/afx/gdiobj.h"

#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/afx/winapp.h"

namespace {

// Wrappers that do not own their object: they detach before they go.
template <class T> T* Temporary(HGDIOBJ handle) {
    if (!handle) {
        return nullptr;
    }
    struct Unowned : T {
        // Runs before the base destructor, whose DeleteObject then finds a null handle and leaves
        // the foreign object alone.
        ~Unowned() override { this->Detach(); }
    };
    // One map for each T, kept until the program ends. The same handle gives the same wrapper each
    // time, and the pointer stays valid when the map grows because the wrappers are allocated
    // separately.
    static std::unordered_map<HGDIOBJ, std::unique_ptr<Unowned>> map;
    auto& slot = map[handle];
    if (!slot) {
        slot = std::make_unique<Unowned>();
        slot->m_hObject = handle;
    }
    return slot.get();
}

} // namespace

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // A failed creation arrives here as null; the object then keeps what it already held.
    if (!hObject) {
        return FALSE;
    }
    // The object owns what it holds, so the old one is deleted before its handle is overwritten.
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    return std::exchange(m_hObject, nullptr);
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) {
        return FALSE;
    }
    // The member is emptied before the call, so a second DeleteObject or the destructor finds
    // nothing left to delete.
    return ::DeleteObject(std::exchange(m_hObject, nullptr));
}

int CGdiObject::GetObject(int nCount, void* lpObject) const {
    return ::GetObject(m_hObject, nCount, lpObject);
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       LPCSTR lpszFacename) {
    // Attach turns a null font into FALSE and otherwise takes ownership.
    return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                               bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                               nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    return Attach(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)));
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    // The wrapper belongs to the map, so a caller must not delete it.
    return Temporary<CBitmap>(hBitmap);
}
