// kettrix restore: puts a backup from SAVE back, enters the module into the list as an update
// would, links its users to it again, and only then takes the backup and its journal line out.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <strings.h>

#include "app/backup.h"
#include "app/globals.h"
#include "app/journalfile.h"
#include "engine/backupfolder.h"
#include "engine/linkruns.h"
#include "engine/linkusers.h"
#include "linkdb/hyperlinklist.h"
#include "platform/backend/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/win16.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/backup_catalog.h"
#include "tools/kettrix/changeable_folder.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/engine_run.h"
#include "tools/kettrix/list_file.h"
#include "tools/kettrix/session.h"
#include "tools/kettrix/terminal_host.h"

namespace kettrix::tool {
namespace {

bool SamePath(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The backup the operand names: its path or name in SAVE, or the original path of the latest
// backup made of it.
const Backup* FindBackup(const Catalog& catalog, const std::string& operand) {
    const Backup* found = nullptr;
    for (const Backup& backup : catalog.backups) {
        const std::string name = backup.path.substr(backup.path.rfind('\\') + 1);
        if (SamePath(operand, backup.path) || SamePath(operand, name)) {
            return &backup;
        }
        if (backup.entry && SamePath(operand, backup.entry->originalPath) &&
            (!found || backup.journalLine > found->journalLine)) {
            found = &backup;
        }
    }
    return found;
}

// Where the backup goes, as the machine spells it; none, with the reason told, when the restore
// must not write there.
std::optional<std::string> TargetOf(const Backup& backup, const std::optional<std::string>& to) {
    if (!backup.entry && !to) {
        std::fprintf(stderr, "kettrix restore: %s is of unknown origin; give --to DOS-PATH\n",
                     backup.path.c_str());
        return std::nullopt;
    }
    const machine::Machine& pc = machine::Current();
    const std::string given = to ? *to : backup.entry->originalPath;
    const auto path = pc.Parse(given);
    if (!path || path->IsRoot() || !pc.drive(path->drive)) {
        std::fprintf(stderr, "kettrix restore: %s is no file's path on the machine's drives\n",
                     given.c_str());
        return std::nullopt;
    }
    const std::string target = path->ToString();
    if (LiesInBackupFolder(BackupFolderOf(ProgramDirs()), target)) {
        std::fprintf(stderr, "kettrix restore: %s lies in SAVE\n", target.c_str());
        return std::nullopt;
    }
    if (const auto why = WhyFolderUnchangeable(target)) {
        std::fprintf(stderr, "kettrix restore: cannot restore to %s: %s\n", target.c_str(),
                     why->c_str());
        return std::nullopt;
    }
    return target;
}

// With --force, the file in the way is backed up into SAVE, as a deletion would, and goes. Its
// backup may take the name of the one being restored, which then moves to a numbered name:
// source follows it.
bool BackUpFileInTheWay(const std::string& target, std::string& source) {
    const CString targetPath = target.c_str();
    const CString backup = g_strSaveDir + targetPath.Mid(targetPath.ReverseFind('\\') + 1);
    CString earlierMovedTo;
    if (!BackupFile(targetPath, backup, &earlierMovedTo)) {
        return false;
    }
    if (dos_setfileattr(targetPath, _A_NORMAL) != 0 || dos_removeplain(targetPath) != 0) {
        RemoveBackup(backup, earlierMovedTo);
        std::fprintf(stderr, "kettrix restore: %s cannot be deleted\n", target.c_str());
        return false;
    }
    journal::RecordBackup(g_strSaveDir, targetPath, backup, earlierMovedTo);
    if (!earlierMovedTo.IsEmpty() && SamePath(source, static_cast<LPCSTR>(backup))) {
        source = earlierMovedTo;
    }
    std::printf("backup: %s\n", static_cast<LPCSTR>(backup));
    return true;
}

// The verified copy: the backup's bytes at the target, synced, and read back as the journal
// says they were.
bool CopyBack(const std::string& source, const std::string& target,
              const journal::Digest& expected) {
    if (!BackupFile(source.c_str(), target.c_str())) {
        return false;
    }
    if (journal::DigestFile(target.c_str()) != expected) {
        dos_removeplain(target.c_str());
        std::fprintf(stderr, "kettrix restore: the copy at %s does not read back as the backup\n",
                     target.c_str());
        return false;
    }
    return true;
}

// The module enters the list as an update enters a new one, then its users are linked to it
// again, and the list is saved.
bool EnterIntoList(CHyperLinkList& list, const std::string& target) {
    TerminalHost host("restore");
    if (const int old = FindRecord(list, target); old >= 0) {
        RemoveModule(list, list.GetPath(old), FALSE, host); // a file put there since
    }
    const CRunOutcome update = Update(list, host);
    if (update.result != RunResult::Completed) {
        ReportOutcome("restore", update);
        return false;
    }
    const int record = FindRecord(list, target);
    if (record < 0) {
        return true; // not a module of the list: nothing links to it
    }
    CFileException error;
    if (!LinkUsersOf(list, record, host) || !list.Save(g_strProgramDir, &error)) {
        std::fprintf(stderr, "kettrix restore: the links to %s could not be saved\n",
                     target.c_str());
        return false;
    }
    return true;
}

// The backup is no longer needed. The file goes first: a stop before its line goes leaves a line
// that names no backup (told and skipped), never a backup that nothing tells the origin of.
void DropBackup(const std::string& source) {
    if (dos_removeplain(source.c_str()) != 0 || dos_commitdir(g_strSaveDir) != 0) {
        std::fprintf(stderr, "kettrix restore: %s could not be removed from SAVE\n",
                     source.c_str());
        return;
    }
    const std::string name = source.substr(source.rfind('\\') + 1);
    auto lines = journal::ReadJournal(g_strSaveDir);
    if (!lines) {
        std::fprintf(stderr, "kettrix restore: the journal cannot be read; its line of %s stays\n",
                     source.c_str());
        return;
    }
    const auto line = std::find_if(lines->rbegin(), lines->rend(), [&](const journal::Line& l) {
        return l.entry && l.entry->backupName == name;
    });
    if (line == lines->rend()) {
        return; // of unknown origin: it had no line
    }
    lines->erase(std::next(line).base());
    if (!journal::WriteJournal(g_strSaveDir, *lines)) {
        std::fprintf(stderr,
                     "kettrix restore: the journal could not be written; its line of %s stays\n",
                     source.c_str());
    }
}

int RunRestore(const Arguments& args) {
    const auto session = Session::Open("restore", Start::Program, ListUse::Change);
    if (!session) {
        return kExitFailed;
    }
    const auto catalog = ReadCatalog("restore");
    if (!catalog) {
        return kExitFailed;
    }
    const Backup* backup = FindBackup(*catalog, args.operands[0]);
    if (!backup) {
        std::fprintf(stderr, "kettrix restore: no backup of %s in SAVE (see kettrix backups)\n",
                     args.operands[0].c_str());
        return kExitFailed;
    }
    const std::string* to = args.Value("--to");
    const auto target = TargetOf(*backup, to ? std::optional(*to) : std::nullopt);
    if (!target) {
        return kExitFailed;
    }
    // The program's messages of the copy go to standard error.
    headless::SetResponder([](const user::MessageBoxRequest& request) {
        std::fprintf(stderr, "kettrix restore: %s\n", AnsiToUtf8(request.text).c_str());
        return IDOK;
    });
    const journal::Digest expected = backup->digest;
    std::string source = backup->path;
    if (journal::DigestFile(source.c_str()) != expected) {
        std::fprintf(stderr, "kettrix restore: %s changed while being read; nothing restored\n",
                     backup->path.c_str());
        return kExitFailed;
    }
    switch (StateOf(*target, expected)) {
    case OriginState::Taken:
        if (!args.Has("--force")) {
            std::fprintf(stderr,
                         "kettrix restore: %s is taken by another file; nothing restored "
                         "(--force backs that file up first)\n",
                         target->c_str());
            return kExitFailed;
        }
        if (!BackUpFileInTheWay(*target, source)) {
            return kExitFailed;
        }
        [[fallthrough]];
    case OriginState::Free:
    case OriginState::Unknown:
        if (!CopyBack(source, *target, expected)) {
            return kExitFailed;
        }
        break;
    case OriginState::SameBytes:
        break; // a restore stopped after its copy, or the file came back: nothing to copy
    }
    if (!EnterIntoList(session->List(), *target)) {
        return kExitFailed;
    }
    DropBackup(source);
    std::printf("restored %s from %s\n", target->c_str(), source.c_str());
    return kExitOk;
}

const Command kRestore{
    "restore",
    "put a backup from SAVE back and enter it into HYPERLINK.HYP",
    "usage: kettrix restore BACKUP-OR-ORIGINAL-PATH [--to DOS-PATH] [--force]\n\n"
    "Names a backup by its path or name in SAVE, or by the original path it was deleted from\n"
    "(the latest backup of it). The backup is copied to its original path, or to --to, and the\n"
    "copy is checked against the size and CRC-32 that the journal SAVE\\BACKUPS.JNL recorded;\n"
    "a backup of unknown origin needs --to. Refused when a file is there, unless --force, which\n"
    "first backs that file up into SAVE as a deletion would; refused, with the reason, on a\n"
    "drive or in a folder that cannot be written (a disk image, a read-only folder), off the\n"
    "machine's drives and in SAVE. Then the module is entered into the list as an update\n"
    "would, the modules that use it are linked to it again, and the list is saved; only then\n"
    "are the backup and its journal line taken out. A restore that fails or is stopped leaves\n"
    "the backup and its line in SAVE; run it again to finish it. While another Kettrix changes\n"
    "the list, the command waits a few seconds, then fails.\n\n"
    "Exit status: 0 restored and saved, 1 not restored (no such backup, refused, a failure,\n"
    "another Kettrix changing the list), 2 usage error.",
    {{"--force"}, {"--to"}, {1, 1, {"BACKUP-OR-ORIGINAL-PATH"}}},
    RunRestore};

} // namespace
} // namespace kettrix::tool
