// CHyperLinkList::Rebuild: discovery on every fixed disk, analysis of every module, save.
#include "engine/drives.h"
#include "engine/linking.h"
#include "engine/messages.h"
#include "engine/progress.h"
#include "engine/recordlimit.h"

namespace {

constexpr UINT IDS_READING_FILES = 10;
constexpr UINT IDS_ANALYSING_FILES = 13;

} // namespace

void CHyperLinkList::Rebuild() {
    CRunProgress progress;
    Empty();

    TakeRecordLimitNote();
    ScanFixedDrives(
        [&] { progress.ShowPhase(IDS_READING_FILES); },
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

    progress.ShowPhase(IDS_ANALYSING_FILES);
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
