// CHyperLinkList::Update: the scan collects paths; vanished modules are removed, new ones get
// free or new positions, and only the new ones are analysed.
#include <vector>

#include "engine/drives.h"
#include "engine/linking.h"
#include "engine/messages.h"
#include "engine/progress.h"
#include "engine/recordlimit.h"

namespace {

CString CountLine(UINT nLabelID, int nCount) {
    CString strLine;
    AfxLoadString(nLabelID, strLine);
    CString strCount;
    strCount.Format("%d", nCount);
    return strLine + strCount;
}

} // namespace

void CHyperLinkList::Update() {
    CRunProgress progress;
    progress.ShowPhase(IDS_READINGFILES);
    CString strHeading;
    AfxLoadString(IDS_CHANGESFOUND, strHeading);
    progress.ShowLine(IDC_NOTE1, strHeading);
    progress.ShowLine(IDC_NOTE2, CountLine(IDS_NEWFILES, 0));
    progress.ShowLine(IDC_NOTE3, CountLine(IDS_DELETEDFILES, 0));
    int nNew = 0;
    int nDeleted = 0;

    ScanFixedDrives(
        [] {}, [&](LPCSTR pszPattern) { return ScanForUpdate(pszPattern, progress.Dialog()); });
    if (g_bAbort) {
        g_bAbort = 0;
        m_mapRefs.RemoveAll();
        progress.Close();
        return;
    }

    progress.ShowDetail(IDS_UPDATINGLINKS);

    std::vector<CString> deleted;
    for (int i = 0; i < m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = GetRecord(i);
        if (pRecord->m_byStatus == RECORD_STATE_FREE) {
            continue;
        }
        if (!m_mapRefs.RemoveKey(pRecord->m_strPath)) {
            progress.ShowLine(IDC_NOTE3, CountLine(IDS_DELETEDFILES, ++nDeleted));
            PumpMessages();
            deleted.push_back(pRecord->m_strPath);
        }
    }

    for (const CString& strPath : deleted) {
        RemoveModule(strPath, FALSE);
    }

    int nNoRoom = 0;
    while (!m_mapRefs.IsEmpty()) {
        POSITION pos = m_mapRefs.GetStartPosition();
        CString strPath;
        CString strValue;
        m_mapRefs.GetNextAssoc(pos, strPath, strValue);
        m_mapRefs.RemoveKey(strPath);
        CHyperLinkData* pRecord = nullptr;
        if (m_arFreeSlots.GetSize() > 0) {
            const int nLast = m_arFreeSlots.GetUpperBound();
            pRecord = GetRecord(m_arFreeSlots[nLast]);
            m_arFreeSlots.SetSize(nLast);
        } else if (RecordFits(*this)) {
            pRecord = new CHyperLinkData;
            m_arRecords.Add(pRecord);
        } else {
            ++nNoRoom;
            continue;
        }
        progress.ShowLine(IDC_NOTE2, CountLine(IDS_NEWFILES, ++nNew));
        PumpMessages();
        pRecord->m_strPath = strPath;
        pRecord->m_byStatus = RECORD_STATE_NEW;
    }
    if (nNoRoom > 0) {
        ReportRecordLimit();
    }

    IndexRecords(*this);

    CScanBuffer buffer(*this);
    if (!buffer.Obtained()) {
        ReportNoWorkBuffer();
        // Removals and unanalysed records must not reach the file through a later save.
        DiscardRun(*this, progress);
        return;
    }

    for (int i = 0; i < m_arRecords.GetSize(); ++i) {
        CHyperLinkData* pRecord = GetRecord(i);
        if (pRecord->m_byStatus != RECORD_STATE_NEW) {
            continue;
        }
        pRecord->m_byStatus = RECORD_STATE_ACTIVE;
        progress.ShowLine(IDC_DETAIL, pRecord->m_strPath);
        CollectReferences(pRecord->m_strPath);
        if (g_bAbort) {
            g_bAbort = 0;
            buffer.Release();
            DiscardRun(*this, progress);
            return;
        }
        LinkReferences(*this, i);
    }

    buffer.Release();
    if (CFileException error; !Save(&error)) {
        ReportSaveFailed(error);
    }
    progress.Close();
}
