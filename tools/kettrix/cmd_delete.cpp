// kettrix delete: deletes a module with its backup in SAVE, exactly as "Löschen" does; the
// questions are asked in English on the terminal, the program's other messages shown as they are.
#include <cstdio>
#include <iostream>
#include <string>

#include "app/deletemodule.h"
#include "app/globals.h"
#include "engine/messages.h"
#include "linkdb/hyperlinklist.h"
#include "platform/backend/headless/headless.h"
#include "platform/win16.h"
#include "res/resource.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/changeable_folder.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/engine_run.h"
#include "tools/kettrix/list_file.h"
#include "tools/kettrix/session.h"
#include "winload/users.h"

namespace kettrix::tool {
namespace {

// Which questions a Yes may answer without the terminal: --yes the confirmation (message 2),
// --without-backup the question whether to delete a file whose backup failed (message 5).
struct Answers {
    bool confirm = false;
    bool withoutBackup = false;
};

bool IsBackupQuestion(const CString& text) {
    CString question;
    AfxLoadString(IDS_BACKUPFAILED, question);
    return text == question;
}

// A message box as lines on standard error, a question in English; answered by its option or
// from standard input (y, yes, j, ja), anything else, end of input included, is No.
int AnswerOnTerminal(const user::MessageBoxRequest& request, const Answers& answers,
                     const std::string& dosPath) {
    if ((request.type & MB_TYPEMASK) != MB_YESNO) {
        std::fprintf(stderr, "%s\n", AnsiToUtf8(request.text).c_str());
        return IDOK;
    }
    const bool backupQuestion = IsBackupQuestion(request.text.c_str());
    if (backupQuestion) {
        std::fprintf(stderr, "%s could not be backed up. Delete it all the same? ",
                     dosPath.c_str());
    } else {
        std::fprintf(stderr, "Delete %s? ", dosPath.c_str());
    }
    if (backupQuestion ? answers.withoutBackup : answers.confirm) {
        std::fprintf(stderr, "yes (%s)\n", backupQuestion ? "--without-backup" : "--yes");
        return IDYES;
    }
    if (backupQuestion && answers.confirm) {
        std::fprintf(stderr, "no (--without-backup deletes all the same)\n");
        return IDNO;
    }
    std::fprintf(stderr, "[y/N] ");
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        std::fprintf(stderr, "\n");
        return IDNO;
    }
    return answer == "y" || answer == "yes" || answer == "Y" || answer == "j" || answer == "ja"
               ? IDYES
               : IDNO;
}

int RunDelete(const Arguments& args) {
    const Answers answers{args.Has("--yes"), args.Has("--without-backup")};
    // A host file must lie on one of the machine's own drives: a folder mounted for it could
    // carry the letter of a drive that is gone and so match that drive's stale record. The list
    // must be the saved one: a damaged file is not replaced by an almost empty list.
    const auto session = Session::Open("delete", Start::Program, ListUse::Change, args.operands[0]);
    if (!session) {
        return kExitFailed;
    }
    CHyperLinkList& list = session->List();
    const int record = FindRecord(list, session->Changed());
    if (record < 0) {
        std::fprintf(stderr, "kettrix delete: %s is not in the list; nothing deleted\n",
                     session->Changed().c_str());
        return kExitFailed;
    }
    // From here on the path as the list holds it, whatever case it was typed in.
    const std::string dosPath(list.GetPath(record).View());
    // A backup is no use where the file cannot go: refused before anything is copied.
    if (const auto why = WhyFolderUnchangeable(dosPath)) {
        std::fprintf(stderr, "kettrix delete: %s; nothing deleted\n", why->c_str());
        return kExitFailed;
    }
    if (!args.Has("--force")) {
        const std::string refusal = winload::RefusalToDelete(list, ProgramDirs(), dosPath);
        if (!refusal.empty()) {
            std::fprintf(stderr, "kettrix delete: %s; nothing deleted (--force deletes it)\n",
                         AnsiToUtf8(refusal).c_str());
            return kExitFailed;
        }
    }
    headless::SetResponder([answers, dosPath](const user::MessageBoxRequest& request) {
        return AnswerOnTerminal(request, answers, dosPath);
    });
    if (dos_islink(dosPath.c_str()) == 1) {
        std::fprintf(stderr,
                     "kettrix delete: %s is a link (or a second name of a file): only this name "
                     "is deleted, the file it leads to stays\n",
                     dosPath.c_str());
    }
    CRunOutcome removal;
    CString backup;
    if (!DeleteModuleWithBackup(list, g_strProgramDir, g_strSaveDir, dosPath.c_str(), &removal,
                                nullptr, &backup)) {
        std::fprintf(stderr, "kettrix delete: %s was not deleted\n", dosPath.c_str());
        return kExitFailed;
    }
    std::printf("backup: %s\n", backup.IsEmpty() ? "none" : static_cast<LPCSTR>(backup));
    if (removal.failure == RunFailure::SaveFailed) {
        // The file is gone all the same: the list is what lags behind.
        std::fprintf(stderr,
                     "kettrix delete: deleted %s; %s%s; HYPERLINK.HYP could not be saved (%s): "
                     "run `kettrix update`\n",
                     dosPath.c_str(), backup.IsEmpty() ? "no backup" : "backup in ",
                     static_cast<LPCSTR>(backup), ListFileCauseOf(removal.saveError).pszSaving);
        return kExitFailed;
    }
    if (removal.result != RunResult::Completed) {
        return ReportOutcome("delete", removal);
    }
    std::printf("deleted %s\n", dosPath.c_str());
    return kExitOk;
}

const Command kDelete{
    "delete",
    "delete a module with its backup in SAVE, as \"L\xC3\xB6schen\" does",
    "usage: kettrix delete PATH [--yes] [--without-backup] [--force]\n\n"
    "PATH is a module of the list: its full DOS path in any letter case, or a host file\n"
    "on one of the machine's drives. As \"L\xC3\xB6schen\" in the program: the question, the copy\n"
    "into SAVE (an earlier backup of that name is kept under a numbered name), the question when\n"
    "the copy fails, the deletion, the backup's line in the journal SAVE\\BACKUPS.JNL, and the\n"
    "record taken out of HYPERLINK.HYP; prints \"backup: \" and where the copy went. The\n"
    "questions are asked on the terminal (y/yes is Yes, anything else No). --yes answers the\n"
    "first question only: when the backup fails, nothing is deleted unless --without-backup\n"
    "answers the second one. The file is deleted only once its backup is complete and on the\n"
    "disk, and not when another program wrote it meanwhile; a link is deleted as a link, never\n"
    "the file it leads to. A file on a drive or in a folder that cannot delete (a disk image, a\n"
    "read-only folder) is refused before any backup, with the reason. A module that anything\n"
    "uses is refused, naming its first users and how many there are (see kettrix users): a\n"
    "module of the list, an NE file of another extension (a driver, an applet) or an entry of\n"
    "SYSTEM.INI or WIN.INI; --force deletes it all the same. kettrix backups lists the backups\n"
    "and kettrix restore puts one back. While another Kettrix changes the list, the command\n"
    "waits a few seconds, then fails.\n\n"
    "Exit status: 0 deleted and saved, 1 not deleted (in use, answered No, a failed backup, a\n"
    "failure, a drive or folder that cannot delete, not in the list, another Kettrix changing\n"
    "the list), 2 usage error.",
    {{"--yes", "--without-backup", "--force"}, {}, {1, 1, {"PATH"}}},
    RunDelete};

} // namespace
} // namespace kettrix::tool
