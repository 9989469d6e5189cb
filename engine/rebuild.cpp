// CHyperLinkList::Rebuild: discovery on every fixed disk, analysis of every module, save.
#include <numeric>
#include <vector>

#include "engine/analysis.h"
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
    std::vector<int> positions(static_cast<std::size_t>(m_arRecords.GetSize()));
    std::iota(positions.begin(), positions.end(), 0);
    if (!AnalyseRecords(*this, positions, [&](int i) {
            progress.ShowLine(IDC_DETAIL, GetRecord(i)->m_strPath);
            PumpMessages();
        })) {
        g_bAbort = 0;
        m_mapRefs.RemoveAll();
        buffer.Release();
        DiscardRun(*this, progress);
        return;
    }

    buffer.Release();
    Save();
    progress.Close();
}
