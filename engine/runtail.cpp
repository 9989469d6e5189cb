// The end of a rebuild or an update, from the placed records to the saved list.
#include "engine/runtail.h"

#include "engine/analysis.h"
#include "engine/linking.h"
#include "engine/messages.h"
#include "engine/outcomes.h"
#include "engine/readfaults.h"
#include "engine/runscope.h"
#include "engine/speed/probememo.h"

CRunOutcome FinishRun(CHyperLinkList& list, CRunHost& host, CRunScope& scope, ProbeMemo& memo,
                      const CReadFaultWatch& faults, CRunTail tail) {
    if (tail.nLeftOut > 0) {
        ReportRecordLimit(host);
    }

    list.BuildIndex();

    CScanBuffer buffer(list);
    if (!buffer.Obtained()) {
        ReportNoWorkBuffer(host);
        // Removals and records without links must not reach the file through a later save.
        DiscardRun(list, scope, host);
        return EndedRun(RunResult::Failed, RunFailure::NoWorkBuffer);
    }

    if (tail.nAnalysisPhase != 0) {
        host.ShowPhase(tail.nAnalysisPhase);
    }
    if (!AnalyseRecords(list, tail.positions, host, tail.beforeEach, tail.pReadings)) {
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
    // Nothing found to change and the file already holds the list: the save would write the
    // same bytes again.
    CRunOutcome outcome;
    if (!tail.bSaveAlways && tail.positions.empty() &&
        list.IsFileCurrent(host.Dirs().strProgramDir)) {
        outcome.bSaved = TRUE;
    } else {
        outcome = SaveRun(list, host, tail.nLeftOut);
        outcome.leftOut = std::move(tail.leftOut);
    }
    outcome.strUnreadDrives = std::move(tail.strUnreadDrives);
    outcome.nTooLong = tail.nTooLong;
    // The memo speaks for the list on the disk only.
    if (outcome.bSaved && !memo.Save()) {
        outcome.strMemoLink = memo.Path();
    }
    scope.End();
    return outcome;
}
