// The program's start-up and a run's outcome for the engine commands.
#include "tools/kettrix/engine_session.h"

#include <chrono>
#include <cstdio>
#include <string_view>

#include "app/globals.h"
#include "app/resources.h"
#include "app/startdirs.h"
#include "linkdb/hyperlinklist.h"
#include "linkdb/listlock.h"
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless.h"
#include "platform/machine/machine.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/terminal_host.h"

namespace kettrix::tool {

namespace {

// Drives of machine.ini whose host folder is not there: the scan cannot see them.
void WarnMissingFolders(const char* command) {
    const auto& current = kettrix::machine::Current();
    for (int i = 0; i < 26; ++i) {
        const auto& drive = current.config().drives[static_cast<std::size_t>(i)];
        if (drive && !drive->image && !current.DriveRoot(i)) {
            std::fprintf(stderr, "kettrix %s: warning: drive %c: has no folder %s; it is skipped\n",
                         command, 'A' + i, drive->host.c_str());
        }
    }
}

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
    WarnMissingFolders(command);
    if (!HasProgramDirectory(command, szPath)) {
        return false;
    }
    InitDirectories(szPath);
    g_bAbort = 0;
    return true;
}

bool LockList(const char* command) {
    // Held for the rest of the command: its load, its change and its save.
    static const CListLock s_lock(g_strProgramDir);
    if (!s_lock.IsLocked()) {
        std::fprintf(stderr, "kettrix %s: another Kettrix is changing the list; try again later\n",
                     command);
        return false;
    }
    return true;
}

// Why a save failed, as the platform told it.
const char* SaveCauseText(int nCause) {
    switch (nCause) {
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
        std::fprintf(stderr,
                     "kettrix %s: HYPERLINK.HYP could not be written: %s; it is as it was\n",
                     command, SaveCauseText(outcome.saveError.m_cause));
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

int RunWithProgress(const char* command, CHyperLinkList& list, const Run& run) {
    CRunOutcome outcome;
    double seconds = 0;
    bool bLateInterrupt = false;
    {
        TerminalHost host(command);
        const auto start = std::chrono::steady_clock::now();
        outcome = run(list, host);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bLateInterrupt = host.Interrupted() && outcome.result != RunResult::Cancelled;
    }
    if (bLateInterrupt) {
        std::fprintf(stderr, "kettrix %s: Ctrl-C came after the run's last check; it completed\n",
                     command);
    }
    WarnTooLongPaths(command, outcome);
    const int nExit = ReportOutcome(command, outcome);
    if (outcome.bSaved) {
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
