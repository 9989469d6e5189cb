// The tail the rebuild and the update share once their scan has placed the records: the record
// limit reported, the index built, the work buffer taken, the records analysed and the list
// saved, or the run discarded where one of these steps fails.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/modulescan.h"
#include "engine/runhost.h"
#include "engine/speed/modulereadings.h"
#include "linkdb/hyperlinklist.h"

class ProbeMemo;
class CReadFaultWatch;
class CRunScope;

// What the scan left for the tail to finish.
struct CRunTail {
    std::vector<int> positions;            // the records to analyse, in that order
    std::function<void(int i)> beforeEach; // for each record first (detail line, pump)
    ModuleReadings* pReadings = nullptr;   // the walk's, by record position
    UINT nAnalysisPhase = 0;               // the phase shown before the analysis; 0: none
    BOOL bSaveAlways = TRUE; // FALSE: no save when nothing changed and the file holds the list
    int nLeftOut = 0;        // modules that found no record position
    std::vector<std::string> leftOut;
    std::string strUnreadDrives;
    int nTooLong = 0;
};

CRunOutcome FinishRun(CHyperLinkList& list, CRunHost& host, CRunScope& scope, ProbeMemo& memo,
                      const CReadFaultWatch& faults, CRunTail tail);
