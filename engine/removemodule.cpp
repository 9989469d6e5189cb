// RemoveModule: the record stays at its position as a free slot, and no record refers to it any
// more.
#include "engine/linkruns.h"
#include "engine/outcomes.h"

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

void ForgetUses(CHyperLinkList& list, WORD r) {
    CWordArray& uses = list.GetRecord(r)->m_wUses;
    for (int k = 0; k < uses.GetSize(); ++k) {
        if (uses[k] < list.m_arRecords.GetSize()) {
            RemoveEvery(list.GetRecord(uses[k])->m_wUsedBy, r);
        }
    }
    uses.SetSize(0);
}

CRunOutcome RemoveModule(CHyperLinkList& list, LPCSTR pszPath, BOOL bSave, CRunHost& host) {
    // A copy: the caller's text may be the record's own path, which is emptied below.
    const CString strPath = pszPath;
    CObject* pIndex = nullptr;
    if (!list.m_mapIndex.Lookup(strPath, pIndex)) {
        return EndedRun(RunResult::Failed, RunFailure::NotInList);
    }
    const WORD r = static_cast<CLinkIndex*>(pIndex)->m_nIndex;
    for (int j = 0; j < list.m_arRecords.GetSize(); ++j) {
        RemoveEvery(list.GetRecord(j)->m_wUses, r);
        RemoveEvery(list.GetRecord(j)->m_wUsedBy, r);
    }
    CHyperLinkData* pRecord = list.GetRecord(r);
    pRecord->m_wUses.SetSize(0);
    pRecord->m_wUsedBy.SetSize(0);
    pRecord->m_byStatus = RECORD_STATE_FREE;
    pRecord->m_strPath.Empty();
    list.m_arFreeSlots.Add(r);
    list.m_mapIndex.RemoveKey(strPath);
    delete pIndex;
    return bSave ? SaveRun(list, host, 0) : EndedRun(RunResult::Completed);
}
