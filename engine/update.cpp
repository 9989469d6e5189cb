// Update: the scan collects paths; vanished modules are removed, new ones get free or new
// positions, and the new ones are analysed, with those whose file changed since the last run.
#include <string>
#include <vector>

#include "engine/analysis.h"
#include "engine/drives.h"
#include "engine/linking.h"
#include "engine/linkruns.h"
#include "engine/messages.h"
#include "engine/outcomes.h"
#include "engine/probememo.h"
#include "engine/readfaults.h"
#include "engine/recordlimit.h"
#include "engine/runscope.h"
#include "res/resource.h"

namespace {

bool IsOnDrive(const CString& strPath, const std::string& strDrives) {
    return strPath.GetLength() > 1 && strPath[1] == ':' &&
           strDrives.find(strPath[0]) != std::string::npos;
}

} // namespace

CRunOutcome Update(CHyperLinkList& list, CRunHost& host) {
    CRunScope scope(host);
    CProbeMemo memo(host.Dirs().strProgramDir, CProbeMemo::Use::Answers);
    const CReadFaultWatch faults;
    host.ShowPhase(IDS_READINGFILES);
    host.ShowCounterHeading();
    host.ShowCounter(RunCounter::NewFiles, 0);
    host.ShowCounter(RunCounter::DeletedFiles, 0);
    int nNew = 0;
    int nDeleted = 0;

    std::string strUnread;
    ScanCounts counts;
    WalkFixedDrives(
        host, [] {},
        [&](LPCSTR pszPattern) { return ScanForUpdate(list, pszPattern, host, counts, &memo); },
        strUnread);
    if (host.CancelRequested()) {
        host.ClearCancel();
        list.m_mapRefs.RemoveAll();
        scope.End();
        return EndedRun(RunResult::Cancelled);
    }

    host.ShowDetailString(IDS_UPDATINGLINKS);

    std::vector<CString> deleted;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        if (pRecord->m_byStatus == RECORD_STATE_FREE || IsOnDrive(pRecord->m_strPath, strUnread)) {
            continue; // a drive that could not be read keeps its records as they are
        }
        if (!list.m_mapRefs.RemoveKey(pRecord->m_strPath)) {
            host.ShowCounter(RunCounter::DeletedFiles, ++nDeleted);
            host.Pump();
            deleted.push_back(pRecord->m_strPath);
        } else if (!memo.Unchanged(pRecord->m_strPath)) {
            // Rewritten, replaced or never seen by the memo: what its bytes said then may no
            // longer hold, so it is analysed again at its position, as a new one would be.
            ForgetUses(list, static_cast<WORD>(i));
            list.GetRecord(i)->m_byStatus = RECORD_STATE_NEW;
        }
    }

    for (const CString& strPath : deleted) {
        RemoveModule(list, strPath, FALSE, host);
    }

    int nNoRoom = 0;
    std::vector<std::string> leftOut;
    while (!list.m_mapRefs.IsEmpty()) {
        POSITION pos = list.m_mapRefs.GetStartPosition();
        CString strPath;
        CString strValue;
        list.m_mapRefs.GetNextAssoc(pos, strPath, strValue);
        list.m_mapRefs.RemoveKey(strPath);
        CHyperLinkData* pRecord = nullptr;
        if (list.m_arFreeSlots.GetSize() > 0) {
            const int nLast = list.m_arFreeSlots.GetUpperBound();
            pRecord = list.GetRecord(list.m_arFreeSlots[nLast]);
            list.m_arFreeSlots.SetSize(nLast);
        } else if (RecordFits(list)) {
            pRecord = new CHyperLinkData;
            list.m_arRecords.Add(pRecord);
        } else {
            ++nNoRoom;
            leftOut.emplace_back(strPath.View());
            continue;
        }
        host.ShowCounter(RunCounter::NewFiles, ++nNew);
        host.Pump();
        pRecord->m_strPath = strPath;
        pRecord->m_byStatus = RECORD_STATE_NEW;
    }
    if (nNoRoom > 0) {
        ReportRecordLimit(host);
    }

    list.BuildIndex();

    CScanBuffer buffer(list);
    if (!buffer.Obtained()) {
        ReportNoWorkBuffer(host);
        // Removals and unanalysed records must not reach the file through a later save.
        DiscardRun(list, scope, host);
        return EndedRun(RunResult::Failed, RunFailure::NoWorkBuffer);
    }

    std::vector<int> positions;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        if (list.GetRecord(i)->m_byStatus == RECORD_STATE_NEW) {
            positions.push_back(i);
        }
    }
    if (!AnalyseRecords(list, positions, host, [&](int i) {
            list.GetRecord(i)->m_byStatus = RECORD_STATE_ACTIVE;
            host.ShowDetail(list.GetRecord(i)->m_strPath);
        })) {
        host.ClearCancel();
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
    if (nNew == 0 && nDeleted == 0 && nNoRoom == 0 && positions.empty() &&
        list.IsFileCurrent(host.Dirs().strProgramDir)) {
        outcome.bSaved = TRUE;
    } else {
        outcome = SaveRun(list, host, nNoRoom);
        outcome.leftOut = std::move(leftOut);
    }
    outcome.strUnreadDrives = strUnread;
    outcome.nTooLong = counts.nTooLong;
    // The memo speaks for the list on the disk only.
    if (outcome.bSaved && !memo.Save()) {
        outcome.strMemoLink = memo.Path();
    }
    scope.End();
    return outcome;
}
