// The outcomes of the runs.
#include "engine/outcomes.h"

#include "engine/messages.h"

// Builds the outcome a run hands back: a run that ends without a save has its result and failure
// passed in, while a saving run draws them from whether the list could be written.
CRunOutcome EndedRun(RunResult result, RunFailure failure) {
    CRunOutcome outcome;
    outcome.result = result;
    outcome.failure = failure;
    return outcome;
}

CRunOutcome FaultedRun(const std::string& strFault) {
    CRunOutcome outcome = EndedRun(RunResult::Failed, RunFailure::ReadFault);
    outcome.strReadFault = strFault;
    return outcome;
}

CRunOutcome SaveRun(CHyperLinkList& list, CRunHost& host, int nLeftOut) {
    CRunOutcome outcome;
    outcome.nLeftOut = nLeftOut;
    outcome.bSaved = list.Save(host.Dirs().strProgramDir, &outcome.saveError);
    if (!outcome.bSaved) {
        outcome.result = RunResult::Failed;
        outcome.failure = RunFailure::SaveFailed;
        ReportSaveFailed(host, outcome.saveError);
    } else if (nLeftOut > 0) {
        // Only a save that worked gets here: with 3 modules left out, a failed save still ends as
        // Failed.
        outcome.result = RunResult::CompletedWithWarnings;
    }
    return outcome;
}
