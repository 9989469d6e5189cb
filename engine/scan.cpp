// CHyperLinkList::ScanDirectory and CHyperLinkList::ScanForUpdate: the same walk, one creating
// records and one collecting paths.
#include "engine/moduletree.h"
#include "engine/recordlimit.h"
#include "linkdb/hyperlinklist.h"

BOOL CHyperLinkList::ScanDirectory(LPCSTR pszPattern, CWaitDialog* pDlg) {
    return WalkModuleTree(pszPattern, pDlg, [this](LPCSTR pszPath) {
        if (!RecordFits(*this)) {
            NoteRecordLimit();
            return FALSE;
        }
        CHyperLinkData* pRecord = new CHyperLinkData;
        pRecord->m_strPath = pszPath;
        pRecord->m_byStatus = RECORD_STATE_ACTIVE;
        m_arRecords.Add(pRecord);
        return TRUE;
    });
}

BOOL CHyperLinkList::ScanForUpdate(LPCSTR pszPattern, CWaitDialog* pDlg) {
    return WalkModuleTree(pszPattern, pDlg, [this](LPCSTR pszPath) {
        m_mapRefs.SetAt(pszPath, pszPath);
        return TRUE;
    });
}
