// The program's start-up and a run's outcome for the engine commands.
#include "tools/kettrix/engine_session.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "app/globals.h"
#include "app/resources.h"
#include "app/startdirs.h"
#include "engine/parallel/workers.h"
#include "linkdb/hyperlinklist.h"
#include "linkdb/listlock.h"
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless.h"
#include "platform/machine/machine.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/machine_gaps.h"
#include "tools/kettrix/terminal_host.h"

namespace kettrix::tool {

namespace {

// The program's directory must be a folder of the machine: HYPERLINK.HYP and SAVE live there.
bool HasProgramDirectory(const char* command, LPCSTR pszProgramFile) {
    const CString strFile = pszProgramFile;
    const CString strDir = strFile.Left(strFile.ReverseFind('\\') + 1);
    if (!strDir.IsEmpty() && dos_access(strDir, 0) == 0) {
        return true;
    }
    std::fprintf(stderr,
                 "kettrix %s: the program directory %s is not on the machine (no such drive or "
                 "folder); set program = in %s to a file on one of its drives\n",
                 command, strDir.IsEmpty() ? pszProgramFile : static_cast<LPCSTR>(strDir),
                 (kettrix::machine::Current().config().prefix / "machine.ini").c_str());
    return false;
}

// Beside the list, and never in it: what Windows loads that the list leaves out, for the reports.
void LearnWhatWindowsLoads(const char* command, const CRunOutcome& outcome,
                           winload::WindowsLoadsLearning& learning) {
    if (outcome.result != RunResult::Completed &&
        outcome.result != RunResult::CompletedWithWarnings) {
        return;
    }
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
    std::ofstream out(*file, std::ios::trunc);
    for (const std::string& path : outcome.leftOut) {
        out << AnsiToUtf8(path) << '\n';
    }
    if (!out.flush()) {
        std::fprintf(stderr, "kettrix %s: %s: cannot be written\n", command, file->c_str());
    }
}

} // namespace

bool StartProgram(const char* command) {
    return BootMachine() && EnterProgram(command);
}

bool EnterProgram(const char* command) {
    AfxSetResourceHandle(kettrix::res::InstanceOf(KettscanResources()));
    // Message boxes of start-up go to standard error; the default button answers them.
    kettrix::headless::SetResponder([command](const kettrix::user::MessageBoxRequest& request) {
        std::fprintf(stderr, "kettrix %s: %s\n", command, AnsiToUtf8(request.text).c_str());
        return (request.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    });

    char szPath[MAX_DOS_PATH];
    GetModuleFileName(nullptr, szPath, sizeof szPath);
    WarnMachineGaps(command);
    if (!HasProgramDirectory(command, szPath)) {
        return false;
    }
    InitDirectories(szPath);
    g_bAbort = 0;
    return true;
}

namespace {

// The lock file on the host, where the user clears what stands in its way.
std::string HostOf(const CString& strDosPath) {
    return kettrix::machine::Current()
        .Locate(static_cast<LPCSTR>(strDosPath), true)
        .Host()
        .string();
}

// Why the list cannot be locked, and what to do about it.
std::string LockFailureText(const CListLock& lock) {
    const std::string file = static_cast<LPCSTR>(lock.GetFileName());
    switch (lock.GetFailure()) {
    case CListLock::busy:
        return lock.GetHolder().IsEmpty()
                   ? "another Kettrix is changing the list; try again later"
                   : "another Kettrix (" + std::string(lock.GetHolder().View()) +
                         ") is changing the list; try again later";
    case CListLock::noLocks:
        return "the file system holding the list does not support locks (" +
               std::string(std::strerror(lock.GetError())) +
               "); the list is not changed without one";
    case CListLock::notAFile:
        return "the lock file " + file + " is a folder, which no Kettrix leaves; remove it (" +
               HostOf(lock.GetFileName()) + ") and try again";
    case CListLock::link:
        return "the lock file " + file +
               " is a link, which Kettrix never opens for writing; remove the link (" +
               HostOf(lock.GetFileName()) + ") and try again";
    case CListLock::cannotOpen:
    case CListLock::none:
        break;
    }
    const int error = lock.GetError();
    return "the lock file " + file + " cannot be opened for writing (" +
           (error == EROFS ? std::string("the disk is write-protected")
                           : std::string(std::strerror(error))) +
           "); the list is not changed without the lock";
}

} // namespace

bool LockList(const char* command) {
    // Held for the rest of the command: its load, its change and its save; a writer that waits
    // for it is told who holds it.
    CListLock::SetHolder(
        ("pid " + std::to_string(getpid()) + ", kettrix " + std::string(command)).c_str());
    static const CListLock s_lock(g_strProgramDir);
    if (!s_lock.IsLocked()) {
        std::fprintf(stderr, "kettrix %s: %s\n", command, LockFailureText(s_lock).c_str());
        return false;
    }
    return true;
}

// Why a save failed, as the platform told it.
const char* SaveCauseText(const CFileException& error) {
    switch (error.m_lOsError) {
    case ERROR_CANT_RESOLVE_FILENAME:
        return "HYPERLINK.HYP (or the new file written beside it) is a link: a symbolic one, or "
               "a second name of another file, which Kettrix never writes through; remove the "
               "link and run again";
    case ERROR_WRITE_PROTECT:
        return "the disk is write-protected";
    default:
        break;
    }
    switch (error.m_cause) {
    case CFileException::diskFull:
        return "the disk is full";
    case CFileException::accessDenied:
        return "access denied (read-only or no permission)";
    case CFileException::fileNotFound:
    case CFileException::badPath:
        return "path not found";
    default:
        return "write error";
    }
}

// A run that could not read every fixed disk did not see the whole machine: it fails, after
// saying what became of the drives' records.
int UnreadDrivesExit(const char* command, const CRunOutcome& outcome) {
    if (outcome.strUnreadDrives.empty()) {
        return kExitOk;
    }
    const bool bKept = std::string_view(command) == "update";
    for (const char cDrive : outcome.strUnreadDrives) {
        std::fprintf(
            stderr, "kettrix %s: warning: drive %c: could not be read; %s\n", command, cDrive,
            bKept ? "its records are kept as they were" : "the list holds none of its modules");
    }
    return kExitFailed;
}

int ReportOutcome(const char* command, const CRunOutcome& outcome) {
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
        if (outcome.saveError.m_lOsError == ERROR_WRITE_FAULT) {
            std::fprintf(stderr,
                         "kettrix %s: HYPERLINK.HYP holds the new list, but its folder could not "
                         "be synced to the disk: after a crash the old list may be back\n",
                         command);
            break;
        }
        std::fprintf(stderr,
                     "kettrix %s: HYPERLINK.HYP could not be written: %s; it is as it was\n",
                     command, SaveCauseText(outcome.saveError));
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
    case RunFailure::None:
        break;
    }
    return kExitFailed;
}

// Once per run, however many there were.
void WarnTooLongPaths(const char* command, const CRunOutcome& outcome) {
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

RunOptions RunOptionsOf(const Arguments& parsed) {
    RunOptions options;
    options.quiet = parsed.Has("--quiet");
    if (const std::string* file = parsed.Value("--left-out")) {
        options.leftOutFile = *file;
    }
    return options;
}

int RunWithProgress(const char* command, CHyperLinkList& list, const Run& run,
                    winload::Learning learning, const RunOptions& options) {
    const bool quiet = options.quiet;
    CRunOutcome outcome;
    double seconds = 0;
    bool bLateInterrupt = false;
    {
        TerminalHost host(command, &list, quiet);
        const auto start = std::chrono::steady_clock::now();
        // One scope for the run and the walk for what Windows loads: the walk takes the folders
        // as the run listed them instead of reading each again. With workers it goes on beside
        // the run, which leaves cores unused.
        const kettrix::machine::RunScope scope;
        winload::WindowsLoadsLearning loads(host.Dirs(), learning, RunWorkers().nWorkers > 1);
        outcome = run(list, host);
        LearnWhatWindowsLoads(command, outcome, loads);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bLateInterrupt = host.Interrupted() && outcome.result != RunResult::Cancelled;
    }
    if (bLateInterrupt) {
        std::fprintf(stderr, "kettrix %s: Ctrl-C came after the run's last check; it completed\n",
                     command);
    }
    WarnTooLongPaths(command, outcome);
    WarnMemoLink(command, outcome);
    const int nExit = ReportOutcome(command, outcome);
    NameLeftOut(command, outcome, options.leftOutFile);
    if (outcome.bSaved && !quiet) {
        const ListCounts counts = CountList(list);
        std::printf("%d modules, %d links, %.2f s\n", counts.nModules, counts.nLinks, seconds);
    }
    return nExit;
}

ListCounts CountList(const CHyperLinkList& list) {
    ListCounts counts;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        if (!pRecord->m_strPath.IsEmpty()) {
            ++counts.nModules;
            counts.nLinks += pRecord->m_wUses.GetSize();
        }
    }
    return counts;
}

} // namespace kettrix::tool
