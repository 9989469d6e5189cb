// A command's start on the machine, its list and its lock.
#include "tools/kettrix/session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "app/globals.h"
#include "app/resources.h"
#include "app/startdirs.h"
#include "linkdb/hypformat.h"
#include "linkdb/listlock.h"
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless.h"
#include "platform/machine/machine.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/file_arg.h"
#include "tools/kettrix/list_file.h"
#include "tools/kettrix/machine_gaps.h"

namespace kettrix::tool {
namespace {

// The machine of $KETTRIX_PREFIX (or ~/.kettrix), made with the sample tree when there is none.
bool BootMachine() {
    const std::filesystem::path prefix = machine::DefaultPrefix();
    std::error_code ec;
    const bool existed = std::filesystem::exists(prefix, ec);
    if (existed && !std::filesystem::exists(prefix / "machine.ini", ec)) {
        std::fprintf(stderr,
                     "kettrix: %s has no machine.ini: write one (a line \"[drives]\", then \"C = "
                     "fixed, FOLDER\" for each drive), or move the folder away and run again "
                     "for a new machine with the sample tree\n",
                     prefix.c_str());
        return false;
    }
    try {
        machine::Boot(prefix);
    } catch (const machine::MachineError& e) {
        std::fprintf(stderr, "kettrix: %s\n", e.what());
        return false;
    }
    // A mistyped KETTRIX_PREFIX would otherwise pass unnoticed as an empty sample machine.
    if (!existed) {
        std::fprintf(stderr,
                     "kettrix: created a new machine in %s (sample tree); edit %s/machine.ini to "
                     "point at your drives\n",
                     prefix.c_str(), prefix.c_str());
    }
    return true;
}

// The program's directory must be a folder of the machine: HYPERLINK.HYP and SAVE live there.
bool HasProgramDirectory(const char* command, const CString& programFile) {
    const CString dir = programFile.Left(programFile.ReverseFind('\\') + 1);
    if (!dir.IsEmpty() && dos_access(dir, 0) == 0) {
        return true;
    }
    std::fprintf(stderr,
                 "kettrix %s: the program directory %s is not on the machine (no such drive or "
                 "folder); set program = in %s to a file on one of its drives\n",
                 command, static_cast<LPCSTR>(dir.IsEmpty() ? programFile : dir),
                 (machine::Current().config().prefix / "machine.ini").c_str());
    return false;
}

// Starts as the program does: headless window system with the program's resources, program
// directory, SAVE entered or created, Windows and system directories; a warning for each part
// of machine.ini that points at nothing.
bool StartProgram(const char* command) {
    AfxSetResourceHandle(res::InstanceOf(KettscanResources()));
    // Message boxes of start-up go to standard error; the default button answers them.
    headless::SetResponder([command](const user::MessageBoxRequest& request) {
        std::fprintf(stderr, "kettrix %s: %s\n", command, AnsiToUtf8(request.text).c_str());
        return (request.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    });
    char programFile[MAX_DOS_PATH];
    GetModuleFileName(nullptr, programFile, sizeof programFile);
    WarnMachineGaps(command);
    if (!HasProgramDirectory(command, programFile)) {
        return false;
    }
    InitDirectories(programFile);
    g_bAbort = 0;
    return true;
}

// The lock file on the host, where the user clears what stands in its way.
std::string HostOf(const CString& dosPath) {
    return machine::Current().Locate(static_cast<LPCSTR>(dosPath), true).Host().string();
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

// Held until the command ends: its load, its change and its save; a writer that waits for it
// is told who holds it.
std::unique_ptr<CListLock> LockList(const char* command) {
    CListLock::SetHolder(("pid " + std::to_string(getpid()) + ", kettrix " + command).c_str());
    auto lock = std::make_unique<CListLock>(g_strProgramDir);
    if (!lock->IsLocked()) {
        std::fprintf(stderr, "kettrix %s: %s\n", command, LockFailureText(*lock).c_str());
        return nullptr;
    }
    return lock;
}

bool IsLocked(ListUse use) {
    return use == ListUse::Anew || use == ListUse::Update || use == ListUse::Change;
}

// The command's session, until the process ends.
std::unique_ptr<Session>& Current() {
    static std::unique_ptr<Session> session;
    return session;
}

} // namespace

Session::Session(const char* command)
    : m_command(command), m_list(std::make_unique<CHyperLinkList>(CHyperLinkList::EmptyList{})) {
}

Session::~Session() = default;

Session* Session::Open(const char* command, Start start, ListUse list,
                       const std::optional<std::string>& file) {
    if (!BootMachine()) {
        return nullptr;
    }
    std::unique_ptr<Session> session(new Session(command));
    if (list == ListUse::Read && !session->LoadFile(file)) {
        return nullptr;
    }
    if (start == Start::Program && !StartProgram(command)) {
        return nullptr;
    }
    if (list == ListUse::Change && file) {
        const auto dosPath = DosPathOf(command, *file, FileUse::Change);
        if (!dosPath) {
            return nullptr;
        }
        session->m_changed = *dosPath;
    }
    if (IsLocked(list)) {
        session->m_lock = LockList(command);
        if (!session->m_lock || !session->LoadProgramList(list)) {
            return nullptr;
        }
    }
    Current() = std::move(session);
    return Current().get();
}

bool Session::LoadFile(const std::optional<std::string>& given) {
    const auto dosPath = given ? DosPathOf(m_command, *given) : std::optional(DefaultListFile());
    if (!dosPath) {
        return false;
    }
    m_listPath = *dosPath;
    // Told as the user named it.
    return LoadListFile(m_command, given.value_or(*dosPath), m_listPath, *m_list);
}

bool Session::LoadProgramList(ListUse use) {
    m_listPath = std::string(g_strProgramDir.View()) + linkdb::format::kFileName;
    if (use == ListUse::Anew || m_list->Load(g_strProgramDir)) {
        return true;
    }
    const CListLoadError& error = m_list->GetLastLoadError();
    // No file is an empty list, as for the program.
    if (use == ListUse::Update && error.kind == CListLoadError::open &&
        error.nCause == CFileException::fileNotFound) {
        return true;
    }
    ReportLoadError(m_command, m_listPath, error);
    if (use == ListUse::Update) {
        std::fprintf(stderr, "kettrix %s: kettrix rebuild makes a new one\n", m_command);
    }
    return false;
}

CRunDirs ProgramDirs() {
    return CRunDirs{g_strProgramDir, g_strSystemDir, g_strWindowsDir};
}

void EndProcess(int exitCode) {
#ifdef KETTRIX_SANITIZE
    Current().reset(); // before the machine it works on
    std::exit(exitCode);
#else
    std::fflush(nullptr);
    _exit(exitCode);
#endif
}

} // namespace kettrix::tool
