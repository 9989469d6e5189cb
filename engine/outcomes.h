// How the runs end: without a save, or with the save that decides the outcome.
#pragma once

#include "engine/runhost.h"
#include "linkdb/hyperlinklist.h"

CRunOutcome EndedRun(RunResult result, RunFailure failure = RunFailure::None);
// A run that met a read fault inside an image drive, described by strFault.
CRunOutcome FaultedRun(const std::string& strFault);

// Saves the list to the program directory: failed when that did not work, with warnings when
// modules were left out, completed otherwise.
CRunOutcome SaveRun(CHyperLinkList& list, CRunHost& host, int nLeftOut);
