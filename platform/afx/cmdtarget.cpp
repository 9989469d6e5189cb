// Searching message maps and calling their entries.
#include "platform/afx/cmdtarget.h"

#include "platform/window/messages.h"

// Finds the member function bound to a message by walking the tables from an object's own class up
// through its bases. This root table has no base and holds only the end marker, so every chain
// built on it stops here.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig::End, {nullptr}}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT nMessage, UINT nCode, UINT nID) const {
    // The first match wins, so a derived class's entry hides its base's.
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig::End; ++entry) {
            if (entry->nMessage == nMessage && entry->nCode == nCode && entry->nID == nID) {
                return entry;
            }
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode) {
    // Entries under WM_COMMAND must have signature vv, because the call below does not look at
    // nSig.
    const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, nCode, nID);
    if (!entry) {
        return FALSE;
    }
    (this->*entry->pfn.vv)();
    return TRUE;
}
