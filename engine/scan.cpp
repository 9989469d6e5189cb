// ScanDirectory and ScanForUpdate: the same walk, one creating records and one matching paths.
#include "engine/linkruns.h"
#include "engine/moduletree.h"
#include "engine/recordlimit.h"
#include "engine/speed/foundmodules.h"

BOOL ScanDirectory(CHyperLinkList& list, LPCSTR pszPattern, CRunHost& host, ScanCounts& counts,
                   ProbeMemo* pMemo, ModuleReadings& readings, std::size_t nBlockSize) {
    return WalkModuleTree(
        pszPattern, host,
        [&](LPCSTR pszPath, std::size_t, ReadModule* pReading) {
            // The walk goes on past a full list, so that the run can say how many were left out.
            if (!RecordFits(list)) {
                ++counts.nLeftOut;
                counts.leftOut.emplace_back(pszPath);
                return TRUE;
            }
            CHyperLinkData* pRecord = new CHyperLinkData;
            pRecord->m_strPath = pszPath;
            pRecord->m_byStatus = RECORD_STATE_ACTIVE;
            list.m_arRecords.Add(pRecord);
            readings.Add(std::move(*pReading));
            return TRUE;
        },
        counts.nTooLong, pMemo, nBlockSize);
}

BOOL ScanForUpdate(FoundModules& found, LPCSTR pszPattern, CRunHost& host, ScanCounts& counts,
                   ProbeMemo* pMemo) {
    return WalkModuleTree(
        pszPattern, host,
        [&found](LPCSTR pszPath, std::size_t nMemoLine, ReadModule*) {
            found.Take(pszPath, nMemoLine);
            return TRUE;
        },
        counts.nTooLong, pMemo, std::nullopt);
}
