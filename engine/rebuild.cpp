// Rebuild: discovery on every fixed disk, analysis of every module, save.
#include <numeric>
#include <string>
#include <vector>

#include "engine/analysis.h"
#include "engine/drives.h"
#include "engine/linking.h"
#include "engine/linkruns.h"
#include "engine/messages.h"
#include "engine/modulescan.h"
#include "engine/outcomes.h"
#include "engine/probememo.h"
#include "engine/readfaults.h"
#include "engine/runscope.h"
#include "res/resource.h"

CRunOutcome Rebuild(CHyperLinkList& list, CRunHost& host) {
    CRunScope scope(host);
    CProbeMemo memo(host.Dirs().strProgramDir, CProbeMemo::Use::RecordOnly);
    const CReadFaultWatch faults;
    list.Empty();

    // The modules are read by the walk, scanned with the work buffer's usual size.
    std::vector<ReadModule> readings;
    ScanCounts counts;
    std::string strUnread;
    WalkFixedDrives(
        host, [&] { host.ShowPhase(IDS_READINGFILES); },
        [&](LPCSTR pszPattern) {
            return ScanDirectory(list, pszPattern, host, counts, &memo, readings,
                                 CScanBuffer::kFirstRequest - 1u);
        },
        strUnread);
    if (host.CancelRequested()) {
        host.ClearCancel();
        DiscardRun(list, scope, host);
        return EndedRun(RunResult::Cancelled);
    }
    if (counts.nLeftOut > 0) {
        ReportRecordLimit(host);
    }

    list.BuildIndex();

    CScanBuffer buffer(list);
    if (!buffer.Obtained()) {
        ReportNoWorkBuffer(host);
        // A list without links must not reach the file through a later save: keep the file's.
        DiscardRun(list, scope, host);
        return EndedRun(RunResult::Failed, RunFailure::NoWorkBuffer);
    }

    host.ShowPhase(IDS_ANALYSINGFILES);
    std::vector<int> positions(static_cast<std::size_t>(list.m_arRecords.GetSize()));
    std::iota(positions.begin(), positions.end(), 0);
    if (!AnalyseRecords(
            list, positions, host,
            [&](int i) {
                host.ShowDetail(list.GetRecord(i)->m_strPath);
                host.Pump();
            },
            &readings)) {
        host.ClearCancel();
        list.m_mapRefs.RemoveAll();
        buffer.Release();
        DiscardRun(list, scope, host);
        return EndedRun(RunResult::Cancelled);
    }

    buffer.Release();
    if (const std::string strFault = faults.NewFault(); !strFault.empty()) {
        DiscardRun(list, scope, host);
        return FaultedRun(strFault);
    }
    CRunOutcome outcome = SaveRun(list, host, counts.nLeftOut);
    outcome.leftOut = std::move(counts.leftOut);
    outcome.strUnreadDrives = strUnread;
    outcome.nTooLong = counts.nTooLong;
    // The memo speaks for the list on the disk only.
    if (outcome.bSaved && !memo.Save()) {
        outcome.strMemoLink = memo.Path();
    }
    scope.End();
    return outcome;
}
