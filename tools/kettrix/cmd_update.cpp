// kettrix update: the incremental update of the HyperLink list, as "HyperLinks aktualisieren".
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/engine_run.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {
namespace {

// Brings an existing list up to date by handing the engine's Update to RunWithProgress, inside a
// session opened for updating. The Command record at the end ties the name, the usage text and the
// shared run syntax to this function. Its exit code is the one RunWithProgress returns, or
// kExitFailed when no session could be opened.
int RunUpdate(const Arguments& args) {
    // The ListUse, the engine function and the learning mode below have to agree: all three ask
    // for an update here, where the rebuild command asks for a fresh start in each.
    const auto session = Session::Open("update", Start::Program, ListUse::Update);
    // The session is tested before it is dereferenced; without one, Update is not called and the
    // list is not touched from here.
    return session
               ? RunWithProgress(*session, Update, winload::Learning::Update, RunOptionsOf(args))
               : kExitFailed;
}

// The options come from RunSyntax() and are read by RunOptionsOf, both shared with the rebuild
// command, so a change to them alters both commands and needs both usage texts brought into line.
const Command kUpdate{
    "update", "bring HYPERLINK.HYP up to date with the drives, analysing new and changed modules",
    "usage: kettrix update [--quiet] [--left-out FILE]\n\n"
    "Loads HYPERLINK.HYP (an empty list when there is none), scans the fixed drives, removes\n"
    "the records of vanished modules, adds and analyses the new ones, analyses again at its\n"
    "position each listed module whose size, time or file changed since the last run, and\n"
    "saves, exactly as the program's \"HyperLinks aktualisieren\" does. Progress, with the\n"
    "counts of new and deleted files, goes to standard error; the summary to standard output.\n"
    "Beside the list it also finds every NE file of another extension (drivers, applets, screen\n"
    "savers, codecs) with the names it uses, for unused, missing, users and delete, and keeps\n"
    "them in WINLOADS.DAT; the program never reads that file.\n"
    "Ctrl-C is \"Abbruch\": the run stops at its next check and the file stays as it was.\n\n"
    "While another Kettrix changes the list, the run waits a few seconds, then fails.\n\n"
    "A fixed drive that cannot be read keeps its records as they are; the run then fails.\n\n"
    "  --quiet          no progress and no summary: only warnings and errors\n"
    "  --left-out FILE  when the list is full (32764 modules), every module left out, one a\n"
    "                   line, into the host file FILE; the first 20 go to standard error\n\n"
    "Exit status: 0 completed (a warning when the list is full and modules were left out),\n"
    "1 failed (message on standard error; also when a drive could not be read), 130 cancelled.",
    RunSyntax(), RunUpdate};

} // namespace
} // namespace kettrix::tool
