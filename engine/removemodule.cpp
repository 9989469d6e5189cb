// CHyperLinkList::RemoveModule: the record stays at its position as a free slot, and no record
// refers to it any more.
#include "engine/messages.h"
#include "linkdb/hyperlinklist.h"

namespace {

void RemoveEvery(CWordArray& ar, WORD wValue) {
    int nKept = 0;
    for (int i = 0; i < ar.GetSize(); ++i) {
        if (ar[i] != wValue) {
            ar[nKept++] = ar[i];
        }
    }
    ar.SetSize(nKept);
}

} // namespace

void CHyperLinkList::RemoveModule(LPCSTR pszPath, BOOL bSave) {
    // A copy: the caller's text may be the record's own path, which is emptied below.
    const CString strPath = pszPath;
    CObject* pIndex = nullptr;
    if (!m_mapIndex.Lookup(strPath, pIndex)) {
        return;
    }
    const WORD r = static_cast<CLinkIndex*>(pIndex)->m_nIndex;
    for (int j = 0; j < m_arRecords.GetSize(); ++j) {
        RemoveEvery(GetRecord(j)->m_wUses, r);
        RemoveEvery(GetRecord(j)->m_wUsedBy, r);
    }
    CHyperLinkData* pRecord = GetRecord(r);
    pRecord->m_wUses.SetSize(0);
    pRecord->m_wUsedBy.SetSize(0);
    pRecord->m_byStatus = RECORD_STATE_FREE;
    pRecord->m_strPath.Empty();
    m_arFreeSlots.Add(r);
    m_mapIndex.RemoveKey(strPath);
    delete pIndex;
    if (CFileException error; bSave && !Save(&error)) {
        ReportSaveFailed(error);
    }
}
