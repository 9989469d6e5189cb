// What the engine commands share: the program's start-up on the emulated machine, and a run on
// the terminal with its outcome as the exit code.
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

// Boots the machine and starts as the program does: headless window system with the program's
// resources, program directory, SAVE entered or created, Windows and system directories.
// False, with the reason on standard error, when the machine cannot be read.
bool StartProgram(const char* command);
// The same start on a machine already booted: a warning for each drive whose folder is missing,
// false with the reason when the program's directory is not on the machine.
bool EnterProgram(const char* command);

// Takes the lock that makes this the one writer of HYPERLINK.HYP until the process ends; false,
// with the reason on standard error ("another Kettrix is changing the list" when another process
// keeps it), when it cannot be taken: then nothing may be changed.
bool LockList(const char* command);

// Why a save of HYPERLINK.HYP failed, in words.
const char* SaveCauseText(const CFileException& error);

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
// The options of rebuild and update (--quiet, --left-out FILE) from their arguments.
RunOptions RunOptionsOf(const Arguments& parsed);

int RunWithProgress(const char* command, CHyperLinkList& list, const Run& run,
                    winload::Learning learning, const RunOptions& options);

// Prints what a run that did not complete did, on standard error, and returns its exit code;
// warnings of a completed run are printed too, and 0 returned.
int ReportOutcome(const char* command, const CRunOutcome& outcome);

// Records that are modules (not free slots) and links (entries of every uses list).
struct ListCounts {
    int nModules = 0;
    int nLinks = 0;
};
ListCounts CountList(const CHyperLinkList& list);

} // namespace kettrix::tool
