// The analysis loop that the full rebuild and the update share: each record in turn has its
// references collected and linked, while workers prepare the next modules ahead.
#pragma once

#include <functional>
#include <vector>

#include "engine/modulescan.h"
#include "engine/runhost.h"
#include "engine/speed/modulereadings.h"
#include "linkdb/hyperlinklist.h"

// Analyses the records at the given positions in that order. beforeModule runs for each record
// first (detail line, pump); the cancel request is tested after each module's extraction. FALSE
// when it stopped the loop; the request is left set for the caller to act on. Readings by record
// position (the rebuild's walk made them) stand for the modules' files where they still hold.
BOOL AnalyseRecords(CHyperLinkList& list, const std::vector<int>& positions, CRunHost& host,
                    const std::function<void(int i)>& beforeModule,
                    ModuleReadings* pReadings = nullptr);
