// The runs of the link analysis engine over a HyperLink list: the full rebuild, the update and
// the removal of one record, and the steps they are made of.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/modulescan.h"
#include "engine/runhost.h"
#include "engine/speed/modulereadings.h"
#include "linkdb/hyperlinklist.h"

class FoundModules;
class ProbeMemo;

// Discovery on every fixed disk, analysis of every module, save.
CRunOutcome Rebuild(CHyperLinkList& list, CRunHost& host);
// Vanished modules removed, new ones entered and analysed, save.
CRunOutcome Update(CHyperLinkList& list, CRunHost& host);
// The record becomes a free slot that no record refers to; saved when bSave.
CRunOutcome RemoveModule(CHyperLinkList& list, LPCSTR pszPath, BOOL bSave, CRunHost& host);
// Record r uses nothing any more, and is no longer among the users of what it used; the records
// that use it still do.
void ForgetUses(CHyperLinkList& list, WORD r);

// What the scans of a run's trees could not take in.
struct ScanCounts {
    int nLeftOut = 0;                 // modules that found no record position
    std::vector<std::string> leftOut; // their paths, for the user to narrow the scan
    int nTooLong = 0;                 // candidates and folders whose path is too long for DOS
};

// The discovery scan of one tree: a new active record for each module, its file read once and
// scanned in blocks of nBlockSize bytes, the reading kept in readings at the record's position;
// a module that finds no record position is counted. FALSE when a cancel request stopped it.
// The memo takes each candidate's test.
BOOL ScanDirectory(CHyperLinkList& list, LPCSTR pszPattern, CRunHost& host, ScanCounts& counts,
                   ProbeMemo* pMemo, ModuleReadings& readings, std::size_t nBlockSize);
// The update's scan: each module into the found set, with the memo's line for it; with the
// memo's answers, files unchanged since the last run are not probed again.
BOOL ScanForUpdate(FoundModules& found, LPCSTR pszPattern, CRunHost& host, ScanCounts& counts,
                   ProbeMemo* pMemo);
// The names one module refers to, into m_mapRefs: its imported modules, then the byte scan.
void CollectReferences(CHyperLinkList& list, LPCSTR pszPath, CRunHost& host);
