// Update: the scan matches the paths it finds against the records; vanished modules are removed,
// new ones get free or new positions, and the new ones are analysed, with those whose file changed
// since the last run.
#include <string>
#include <vector>

#include "engine/drives.h"
#include "engine/linkruns.h"
#include "engine/outcomes.h"
#include "engine/readfaults.h"
#include "engine/recordlimit.h"
#include "engine/runscope.h"
#include "engine/runtail.h"
#include "engine/speed/foundmodules.h"
#include "engine/speed/probememo.h"
#include "res/resource.h"

namespace {

bool IsOnDrive(const CString& strPath, const std::string& strDrives) {
    return strPath.GetLength() > 1 && strPath[1] == ':' &&
           strDrives.find(strPath[0]) != std::string::npos;
}

// The records whose module is gone: those the walk did not meet; the records whose file changed
// since the last run marked for a new analysis. A drive that could not be read keeps its
// records as they are. Gives the paths of the vanished ones.
std::vector<CString> SortOutKnownRecords(CHyperLinkList& list, const std::string& strUnread,
                                         const FoundModules& found, const ProbeMemo& memo,
                                         CRunHost& host) {
    std::vector<CString> vanished;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        if (pRecord->m_byStatus == RECORD_STATE_FREE || IsOnDrive(pRecord->m_strPath, strUnread)) {
            continue;
        }
        if (!found.Met(i)) {
            host.ShowCounter(RunCounter::DeletedFiles, static_cast<int>(vanished.size()) + 1);
            host.Pump();
            vanished.push_back(pRecord->m_strPath);
        } else if (!memo.UnchangedAt(found.MemoLine(i))) {
            // Rewritten, replaced or never seen by the memo: what its bytes said then may no
            // longer hold, so it is analysed again at its position, as a new one would be.
            ForgetUses(list, static_cast<WORD>(i));
            list.GetRecord(i)->m_byStatus = RECORD_STATE_NEW;
        }
    }
    return vanished;
}

// The paths the scan found and no record holds, in the order the walk met them (as a rebuild
// would place them), each into a free or a new record position, as long as the list has room;
// the ones left out go to tail. Gives how many were entered.
int EnterNewModules(CHyperLinkList& list, const FoundModules& found, CRunHost& host,
                    CRunTail& tail) {
    int nNew = 0;
    for (const std::string& strPath : found.NewPaths()) {
        CHyperLinkData* pRecord = nullptr;
        if (list.m_arFreeSlots.GetSize() > 0) {
            const int nLast = list.m_arFreeSlots.GetUpperBound();
            pRecord = list.GetRecord(list.m_arFreeSlots[nLast]);
            list.m_arFreeSlots.SetSize(nLast);
        } else if (RecordFits(list)) {
            pRecord = new CHyperLinkData;
            list.m_arRecords.Add(pRecord);
        } else {
            ++tail.nLeftOut;
            tail.leftOut.push_back(strPath);
            continue;
        }
        host.ShowCounter(RunCounter::NewFiles, ++nNew);
        host.Pump();
        pRecord->m_strPath = strPath.c_str();
        pRecord->m_byStatus = RECORD_STATE_NEW;
    }
    return nNew;
}

// The new records and those to analyse again, by position.
std::vector<int> RecordsToAnalyse(const CHyperLinkList& list) {
    std::vector<int> positions;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        if (list.GetRecord(i)->m_byStatus == RECORD_STATE_NEW) {
            positions.push_back(i);
        }
    }
    return positions;
}

} // namespace

CRunOutcome Update(CHyperLinkList& list, CRunHost& host) {
    CRunScope scope(host);
    ProbeMemo memo(host.Dirs().strProgramDir, ProbeMemo::Use::Answers);
    const CReadFaultWatch faults;
    host.ShowPhase(IDS_READINGFILES);
    host.ShowCounterHeading();
    host.ShowCounter(RunCounter::NewFiles, 0);
    host.ShowCounter(RunCounter::DeletedFiles, 0);

    CRunTail tail;
    ScanCounts counts;
    FoundModules found(list);
    WalkFixedDrives(
        host, [] {},
        [&](LPCSTR pszPattern) { return ScanForUpdate(found, pszPattern, host, counts, &memo); },
        tail.strUnreadDrives);
    if (host.CancelRequested()) {
        host.ClearCancel();
        scope.End();
        return EndedRun(RunResult::Cancelled);
    }
    tail.nTooLong = counts.nTooLong;

    host.ShowDetailString(IDS_UPDATINGLINKS);
    const std::vector<CString> vanished =
        SortOutKnownRecords(list, tail.strUnreadDrives, found, memo, host);
    for (const CString& strPath : vanished) {
        RemoveModule(list, strPath, FALSE, host);
    }
    const int nNew = EnterNewModules(list, found, host, tail);

    tail.positions = RecordsToAnalyse(list);
    tail.beforeEach = [&](int i) {
        list.GetRecord(i)->m_byStatus = RECORD_STATE_ACTIVE;
        host.ShowDetail(list.GetRecord(i)->m_strPath);
    };
    tail.bSaveAlways = nNew > 0 || !vanished.empty() || tail.nLeftOut > 0;
    return FinishRun(list, host, scope, memo, faults, std::move(tail));
}
