// kettrix rebuild: the full rebuild of the HyperLink list, as "HyperLinks neu aufbauen" runs it.
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/engine_run.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {
namespace {

// Supplies a Command record whose last member is the function that carries the command out. That
// function opens a session that starts the list anew, then passes the engine's Rebuild to
// RunWithProgress together with the options taken from the arguments. What RunWithProgress returns
// becomes the exit code.
int RunRebuild(const Arguments& args) {
    const auto session = Session::Open("rebuild", Start::Program, ListUse::Anew);
    // Winload's learning mode is Anew, like the ListUse of the session above; the two are chosen
    // separately, so change them together. A session that did not open gives kExitFailed, and
    // Rebuild is not started.
    return session ? RunWithProgress(*session, Rebuild, winload::Learning::Anew, RunOptionsOf(args))
                   : kExitFailed;
}

// RunSyntax() also serves the update command, so an option added there must be described in both
// usage texts.
const Command kRebuild{
    "rebuild", "build HYPERLINK.HYP anew from every fixed drive of the emulated PC",
    "usage: kettrix rebuild [--quiet] [--left-out FILE]\n\n"
    "Scans every local fixed drive from C: to Z: for NE modules, collects the libraries each\n"
    "one references, links them and writes HYPERLINK.HYP in the program directory, exactly as\n"
    "the program's \"HyperLinks neu aufbauen\" does. Progress goes to standard error (one live\n"
    "line on a terminal); the summary (modules, links, time) to standard output.\n"
    "Beside the list it also finds every NE file of another extension (drivers, applets, screen\n"
    "savers, codecs) with the names it uses, for unused, missing, users and delete, and keeps\n"
    "them in WINLOADS.DAT; the program never reads that file.\n"
    "Ctrl-C is \"Abbruch\": the run stops at its next check and the file stays as it was.\n\n"
    "While another Kettrix changes the list, the run waits a few seconds, then fails.\n\n"
    "  --quiet          no progress and no summary: only warnings and errors\n"
    "  --left-out FILE  when the list is full (32764 modules), every module left out, one a\n"
    "                   line, into the host file FILE; the first 20 go to standard error\n\n"
    "Exit status: 0 completed (a warning when the list is full and modules were left out),\n"
    "1 failed (message on standard error), 130 cancelled.",
    RunSyntax(), RunRebuild};

} // namespace
} // namespace kettrix::tool
