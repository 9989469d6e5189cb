// A run of the engine on the terminal and its outcome.
#include "tools/kettrix/engine_run.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/messages.h"
#include "linkdb/hyperlinklist.h"
#include "platform/afx/afxwin.h"
#include "platform/machine/machine.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/session.h"
#include "tools/kettrix/terminal_host.h"

namespace kettrix::tool {

namespace {

// Beside the list, and never in it: what Windows loads that the list leaves out, for the reports.
void LearnWhatWindowsLoads(const char* command, const CRunOutcome& outcome,
                           winload::WindowsLoadsLearning& learning) {
    // Only a run that reached its end saves what was learned; after a cancelled or failed one the
    // search may have seen just part of the folders.
    if (outcome.result != RunResult::Completed &&
        outcome.result != RunResult::CompletedWithWarnings) {
        return;
    }
    // A failed save is only a warning: the outcome is not touched, so the exit code stays that of
    // the run itself.
    if (!learning.Save()) {
        std::fprintf(stderr,
                     "kettrix %s: warning: WINLOADS.DAT could not be written; the reports read "
                     "the drives for themselves\n",
                     command);
    }
}

// The modules a full list had no room for: the user narrows the scan by them (fewer fixed
// drives). The first few on standard error, every one in the file asked for.
void NameLeftOut(const char* command, const CRunOutcome& outcome,
                 const std::optional<std::string>& file) {
    constexpr std::size_t kShown = 20;
    // Two limits hold at once, the length of the list and kShown. With 23 modules left out, 20 are
    // named here and the line after the loop says "... and 3 more".
    for (std::size_t i = 0; i < outcome.leftOut.size() && i < kShown; ++i) {
        std::fprintf(stderr, "kettrix %s: left out: %s\n", command,
                     AnsiToUtf8(outcome.leftOut[i]).c_str());
    }
    if (outcome.leftOut.size() > kShown) {
        std::fprintf(stderr, "kettrix %s: ... and %zu more%s\n", command,
                     outcome.leftOut.size() - kShown, file ? "" : " (all with --left-out FILE)");
    }
    if (!file) {
        return;
    }
    // The file is opened even when nothing was left out, so it ends up empty then and never keeps
    // the names of an earlier run.
    std::ofstream out(*file, std::ios::trunc);
    for (const std::string& path : outcome.leftOut) {
        out << AnsiToUtf8(path) << '\n';
    }
    // Writes are buffered, so a full disk may show only at the flush. A file that could not be
    // opened is caught here too, because the stream keeps its failed state through the loop.
    if (!out.flush()) {
        std::fprintf(stderr, "kettrix %s: %s: cannot be written\n", command, file->c_str());
    }
}

} // namespace

// A run that could not read every fixed disk did not see the whole machine: it fails, after
// saying what became of the drives' records.
int UnreadDrivesExit(const char* command, const CRunOutcome& outcome) {
    if (outcome.strUnreadDrives.empty()) {
        return kExitOk;
    }
    // The command's name decides the wording: "update" keeps the old records of a drive it could
    // not read, while for other names the list has none of that drive.
    const bool kept = std::string_view(command) == "update";
    // Each character is one drive letter, so "DE" gives two warnings, one for D: and one for E:.
    for (const char drive : outcome.strUnreadDrives) {
        std::fprintf(
            stderr, "kettrix %s: warning: drive %c: could not be read; %s\n", command, drive,
            kept ? "its records are kept as they were" : "the list holds none of its modules");
    }
    return kExitFailed;
}

int ReportOutcome(const char* command, const CRunOutcome& outcome) {
    // The result is settled first, and only Failed goes on to the second switch, where the failure
    // gives the reason. Both completed results still pass through UnreadDrivesExit, so a run that
    // wrote its list can nevertheless end with kExitFailed.
    switch (outcome.result) {
    case RunResult::Completed:
        return UnreadDrivesExit(command, outcome);
    case RunResult::CompletedWithWarnings:
        std::fprintf(stderr,
                     "kettrix %s: warning: the list is full, %d %s left out; HYPERLINK.HYP was "
                     "written\n",
                     command, outcome.nLeftOut, outcome.nLeftOut == 1 ? "module" : "modules");
        return UnreadDrivesExit(command, outcome);
    case RunResult::Cancelled:
        std::fprintf(stderr, "kettrix %s: cancelled; HYPERLINK.HYP is unchanged\n", command);
        return kExitCancelled;
    case RunResult::Failed:
        break;
    }
    switch (outcome.failure) {
    case RunFailure::NoWorkBuffer:
        std::fprintf(stderr, "kettrix %s: failed; HYPERLINK.HYP is unchanged\n", command);
        break;
    case RunFailure::SaveFailed:
        // This error has to be told apart before the general message: the new list is already in
        // place and only the sync of its folder failed, so "it is as it was" would be false.
        if (outcome.saveError.m_lOsError == ERROR_WRITE_FAULT) {
            std::fprintf(stderr,
                         "kettrix %s: HYPERLINK.HYP holds the new list, but its folder could not "
                         "be synced to the disk: after a crash the old list may be back\n",
                         command);
            break;
        }
        std::fprintf(stderr,
                     "kettrix %s: HYPERLINK.HYP could not be written: %s; it is as it was\n",
                     command, ListFileCauseOf(outcome.saveError).pszSaving);
        break;
    case RunFailure::NotInList:
        std::fprintf(stderr, "kettrix %s: not in the list\n", command);
        break;
    case RunFailure::ReadFault:
        std::fprintf(stderr,
                     "kettrix %s: drive %s; the image is cut short or damaged, so the run did "
                     "not see the whole drive and HYPERLINK.HYP is unchanged. Check the image "
                     "(its size against its source's, `fsck.fat -n` on a copy)\n",
                     command, outcome.strReadFault.c_str());
        break;
    // A failure without a reason prints nothing here, but still returns kExitFailed below.
    case RunFailure::None:
        break;
    }
    return kExitFailed;
}

// Once per run, however many there were.
void WarnTooLongPaths(const char* command, const CRunOutcome& outcome) {
    // The limit printed is MAX_DOS_PATH - 1, since the constant also counts the terminating null.
    if (outcome.nTooLong > 0) {
        std::fprintf(stderr,
                     "kettrix %s: warning: %d %s longer than DOS allows (%zu characters) and not "
                     "scanned\n",
                     command, outcome.nTooLong, outcome.nTooLong == 1 ? "path is" : "paths are",
                     MAX_DOS_PATH - 1);
    }
}

// The memo only speeds updates up; a link in its place is never written through, and stays.
void WarnMemoLink(const char* command, const CRunOutcome& outcome) {
    if (!outcome.strMemoLink.empty()) {
        std::fprintf(stderr,
                     "kettrix %s: warning: %s is a link and was not written, so updates read "
                     "every module; remove the link (the next run writes a new file)\n",
                     command, outcome.strMemoLink.c_str());
    }
}

Syntax RunSyntax() {
    // The empty third part leaves Operands at its defaults, min and max both 0, so ParseArguments
    // refuses any operand with "takes no operands".
    return {{"--quiet"}, {"--left-out"}, {}};
}

RunOptions RunOptionsOf(const Arguments& args) {
    RunOptions options;
    options.quiet = args.Has("--quiet");
    // Without the option Value gives null and leftOutFile stays unset, which NameLeftOut reads as
    // no file wanted. The name is copied, so the options do not depend on args staying alive.
    if (const std::string* file = args.Value("--left-out")) {
        options.leftOutFile = *file;
    }
    return options;
}

int RunWithProgress(Session& session, const Run& run, winload::Learning learning,
                    const RunOptions& options) {
    const char* command = session.Command();
    CHyperLinkList& list = session.List();
    const bool quiet = options.quiet;
    // These three are declared outside the block because the reports after it need them when the
    // host is already gone.
    CRunOutcome outcome;
    double seconds = 0;
    bool lateInterrupt = false;
    {
        // The host lives only in this block, so it is destroyed before the warnings and the
        // summary below are printed. The order of the declarations matters: loads is built from
        // the host's directories, and as locals go in reverse order, it ends before the scope and
        // the host do.
        TerminalHost host(command, &list, quiet);
        // The steady clock is not moved by changes to the system time, so the seconds printed are
        // true elapsed time.
        const auto start = std::chrono::steady_clock::now();
        // One scope for the run and the search for what Windows loads: the search rides the
        // run's folder tasks, with as many workers as the run has, instead of walking again.
        const kettrix::machine::RunScope scope;
        // It has to exist before the run starts, since it gathers from the folder tasks while the
        // run goes through them.
        winload::WindowsLoadsLearning loads(host.Dirs(), learning, true);
        outcome = run(list, host);
        // Saving belongs inside the block, while loads is alive, and before the clock is read, so
        // the time printed includes it.
        LearnWhatWindowsLoads(command, outcome, loads);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Asked here because the host is needed for the answer. A cancelled run is left out: there
        // the interrupt did its work, and ReportOutcome tells of it.
        lateInterrupt = host.Interrupted() && outcome.result != RunResult::Cancelled;
    }
    if (lateInterrupt) {
        std::fprintf(stderr, "kettrix %s: Ctrl-C came after the run's last check; it completed\n",
                     command);
    }
    WarnTooLongPaths(command, outcome);
    WarnMemoLink(command, outcome);
    // The exit code is taken from the outcome alone; a left-out file that cannot be written gives
    // a message afterwards but does not change it.
    const int exitCode = ReportOutcome(command, outcome);
    NameLeftOut(command, outcome, options.leftOutFile);
    // The counts describe the list in memory, so they are printed only when that list was saved.
    // They go to standard output, apart from the warnings, and appear even if an unread drive
    // makes the exit code kExitFailed.
    if (outcome.bSaved && !quiet) {
        const ListCounts counts = CountList(list);
        std::printf("%d modules, %d links, %.2f s\n", counts.modules, counts.links, seconds);
    }
    return exitCode;
}

ListCounts CountList(const CHyperLinkList& list) {
    ListCounts counts;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* record = list.GetRecord(i);
        // A free slot has an empty path, and its uses are skipped along with it. Three records,
        // one with 2 uses, one free and one with 1 use, give 2 modules and 3 links.
        if (!record->m_strPath.IsEmpty()) {
            ++counts.modules;
            // Links are counted from the using side: a module that two others use adds one link
            // for each of them.
            counts.links += record->m_wUses.GetSize();
        }
    }
    return counts;
}

} // namespace kettrix::tool
