// The users of one record found again: their references collected and resolved as in the
// analysis, keeping only the links to that record.
#include "engine/linkusers.h"

#include "engine/linking.h"
#include "engine/linkruns.h"
#include "engine/resolver.h"

namespace {

BOOL Uses(const CHyperLinkData& record, int nTarget) {
    for (int k = 0; k < record.m_wUses.GetSize(); ++k) {
        if (record.m_wUses[k] == nTarget) {
            return TRUE;
        }
    }
    return FALSE;
}

// Used-by lists stay in ascending order of positions, as the analysis leaves them.
void AddInOrder(CWordArray& positions, WORD nPosition) {
    positions.Add(nPosition);
    int k = positions.GetSize() - 1;
    for (; k > 0 && positions[k - 1] > nPosition; --k) {
        positions.SetAt(k, positions[k - 1]);
    }
    positions.SetAt(k, nPosition);
}

// Whether a name of m_mapRefs, resolved from the module's own directory, is strTarget; the
// names are taken out of m_mapRefs.
BOOL NamesTarget(CHyperLinkList& list, const CString& strPath, const CString& strTarget,
                 CNameResolver& resolver) {
    const CString strDir = strPath.Left(strPath.ReverseFind('\\') + 1);
    BOOL bNames = FALSE;
    for (POSITION pos = list.m_mapRefs.GetStartPosition(); pos && !bNames;) {
        CString strKey;
        CString strName;
        list.m_mapRefs.GetNextAssoc(pos, strKey, strName);
        bNames = resolver.Resolve(strDir, strName) == strTarget;
    }
    list.m_mapRefs.RemoveAll();
    return bNames;
}

} // namespace

BOOL LinkUsersOf(CHyperLinkList& list, int nRecord, CRunHost& host) {
    CScanBuffer buffer(list);
    if (!buffer.Obtained()) {
        return FALSE;
    }
    const CString strTarget = list.GetRecord(nRecord)->m_strPath;
    CNameResolver resolver(host.Dirs());
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        CHyperLinkData* pRecord = list.GetRecord(i);
        if (i == nRecord || pRecord->m_byStatus == RECORD_STATE_FREE || Uses(*pRecord, nRecord)) {
            continue;
        }
        CollectReferences(list, pRecord->m_strPath, host);
        if (NamesTarget(list, pRecord->m_strPath, strTarget, resolver)) {
            pRecord->m_wUses.Add(static_cast<WORD>(nRecord));
            AddInOrder(list.GetRecord(nRecord)->m_wUsedBy, static_cast<WORD>(i));
        }
    }
    return TRUE;
}
