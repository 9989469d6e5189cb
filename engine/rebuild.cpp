// Rebuild: discovery on every fixed disk, analysis of every module, save.
#include <numeric>
#include <string>
#include <vector>

#include "engine/drives.h"
#include "engine/linking.h"
#include "engine/linkruns.h"
#include "engine/modulescan.h"
#include "engine/outcomes.h"
#include "engine/readfaults.h"
#include "engine/runscope.h"
#include "engine/runtail.h"
#include "engine/speed/probememo.h"
#include "res/resource.h"

// Fills an emptied list from the fixed drives, then hands positions, readings and counts to
// FinishRun, which analyses and saves. The walk adds a record and its reading together, so both
// share one position. A cancel seen after the walk discards the run before any analysis.
CRunOutcome Rebuild(CHyperLinkList& list, CRunHost& host) {
    CRunScope scope(host);
    ProbeMemo memo(host.Dirs().strProgramDir, ProbeMemo::Use::RecordOnly);
    // Taken before the walk, so that FinishRun learns of faults met while walking as well as while
    // analysing.
    const CReadFaultWatch faults;
    list.Empty();

    // The modules are read by the walk, scanned with the work buffer's usual size.
    ModuleReadings readings;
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

    CRunTail tail;
    tail.positions.resize(static_cast<std::size_t>(list.m_arRecords.GetSize()));
    // Every record is analysed, in the order the walk placed it: three records give 0, 1, 2.
    std::iota(tail.positions.begin(), tail.positions.end(), 0);
    tail.beforeEach = [&](int i) {
        host.ShowDetail(list.GetRecord(i)->m_strPath);
        host.Pump();
    };
    // Points at a local of this function, which stays alive until FinishRun has returned.
    tail.pReadings = &readings;
    tail.nAnalysisPhase = IDS_ANALYSINGFILES;
    tail.nLeftOut = counts.nLeftOut;
    tail.leftOut = std::move(counts.leftOut);
    tail.strUnreadDrives = strUnread;
    tail.nTooLong = counts.nTooLong;
    return FinishRun(list, host, scope, memo, faults, std::move(tail));
}
