// CHyperLinkList::Rebuild: discovery on every fixed disk, analysis of every module, save.
#include "engine/drives.h"
#include "engine/linking.h"
#include "engine/messages.h"
#include "engine/progress.h"
#include "engine/recordlimit.h"

void CHyperLinkList::Rebuild() {
    CRunProgress progress;
    Empty();

    TakeRecordLimitNote();
    ScanFixedDrives(
        [&] { progress.ShowPhase(IDS_READINGFILES); },
        [&](LPCSTR pszPattern) { return ScanDirectory(pszPattern, progress.Dialog()); });
    if (g_bAbort) {
        g_bAbort = 0;
        DiscardRun(*this, progress);
        return;
    }
    if (TakeRecordLimitNote()) {
        ReportRecordLimit();
    }

    IndexRecords(*this);

    CScanBuffer buffer(*this);
    if (!buffer.Obtained()) {
        ReportNoWorkBuffer();
        // A list without links must not reach the file through a later save: keep the file's.
        DiscardRun(*this, progress);
        return;
    }

    progress.ShowPhase(IDS_ANALYSINGFILES);
    for (int i = 0; i < m_arRecords.GetSize(); ++i) {
        const CString strPath = GetRecord(i)->m_strPath;
        progress.ShowLine(IDC_DETAIL, strPath);
        PumpMessages();
        CollectReferences(strPath);
        if (g_bAbort) {
            g_bAbort = 0;
            m_mapRefs.RemoveAll();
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
