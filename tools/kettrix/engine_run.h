// A run of the engine on the terminal, with its outcome as the exit code.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/runhost.h"
#include "platform/afx/afxwin.h"
#include "tools/kettrix/command.h"
#include "winload/windowsloads.h"

class CHyperLinkList;

namespace kettrix::tool {

class Session;

using Run = std::function<CRunOutcome(CHyperLinkList&, CRunHost&)>;

// Runs a rebuild or update on the list with the progress on the terminal and Ctrl-C as the
// cancel request, and after a completed run what Windows loads beside the list; prints the
// summary and returns the exit code of the outcome. Quiet: no progress and no summary, only
// warnings and errors. The modules a full list left out are named, the first 20 on standard
// error and all in options.leftOutFile.
struct RunOptions {
    bool quiet = false;
    std::optional<std::string> leftOutFile; // the host file for every module left out
};
// The options of rebuild and update (--quiet, --left-out FILE), and their values.
Syntax RunSyntax();
RunOptions RunOptionsOf(const Arguments& args);

// The run on the session's list.
int RunWithProgress(Session& session, const Run& run, winload::Learning learning,
                    const RunOptions& options);

// Prints what a run that did not complete did, on standard error, and returns its exit code;
// warnings of a completed run are printed too, and 0 returned.
int ReportOutcome(const char* command, const CRunOutcome& outcome);

// Records that are modules (not free slots) and links (entries of every uses list).
struct ListCounts {
    int modules = 0;
    int links = 0;
};
ListCounts CountList(const CHyperLinkList& list);

} // namespace kettrix::tool
