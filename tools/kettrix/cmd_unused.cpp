// kettrix unused: the libraries of a HyperLink list that no module uses and Windows does not
// load, the first candidates for deletion.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/backupfolder.h"
#include "engine/moduleprobe.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/json_out.h"
#include "tools/kettrix/session.h"
#include "tools/kettrix/windows_loads.h"
#include "winload/users.h"

namespace kettrix::tool {
namespace {

// A module of the scan's extensions that is no program.
bool IsLibrary(const CString& path) {
    // The path is const and the comparison with ".EXE" is case-sensitive, so a copy is
    // upper-cased: "C:\WINDOWS\calc.exe" ends in ".EXE" there and is turned down.
    CString upper = path;
    upper.MakeUpper();
    return HasModuleExtension(upper) && upper.Right(4) != ".EXE";
}

// The backups of deleted modules live in SAVE beside the list: copies, not libraries in use.
bool IsBackup(const CString& path, const std::string& listFile) {
    // The folder is that of the list being read, so a FILE operand elsewhere is matched with the
    // SAVE beside it. Adding 1 keeps the final backslash: "C:\KETTRIX\HYPERLINK.HYP" gives
    // "C:\KETTRIX\".
    const CString listDir = listFile.substr(0, listFile.rfind('\\') + 1).c_str();
    return LiesInBackupFolder(BackupFolderOf(CRunDirs{listDir, "", ""}), path.View());
}

// One pass over the records applies the filters in a fixed order, and a record leaves at the first
// one that stops it. Each record therefore adds to one count at most, or to the result.
int RunUnused(const Arguments& args) {
    const auto session = Session::Open("unused", Start::Program, ListUse::Read, args.Operand(0));
    if (!session) {
        return kExitFailed;
    }
    const CHyperLinkList& list = session->List();
    const winload::LibraryUsers users(list, KnownWindowsLoads("unused"));
    const bool all = args.Has("--all");
    std::vector<std::string> unused;
    int backups = 0;
    int loaded = 0;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* record = list.GetRecord(i);
        // Records are addressed by position, and a removed module leaves a free slot with an empty
        // path, which has to be skipped. An empty m_wUsedBy means that no module of the list links
        // to this one.
        if (record->m_strPath.IsEmpty() || !IsLibrary(record->m_strPath) ||
            record->m_wUsedBy.GetSize() != 0) {
            continue;
        }
        // This test comes before the Windows one, so a backup that Windows also appears to load is
        // counted as a backup only. With --all neither test is made, both counts stay 0 and
        // neither notice is printed.
        if (!all && IsBackup(record->m_strPath, session->ListPath())) {
            ++backups;
            continue;
        }
        // The list's own links cannot show this use, so a library with an empty m_wUsedBy may
        // still be needed.
        if (!all && users.KeptByWindows(std::string(record->m_strPath.View()))) {
            ++loaded;
            continue;
        }
        unused.push_back(AnsiToUtf8(record->m_strPath.View()));
    }
    // The notices go to standard error so that standard output holds nothing but the paths or the
    // JSON array, even when something was left out.
    if (backups > 0) {
        std::fprintf(stderr, "kettrix unused: %d backup%s in SAVE left out (--all lists them)\n",
                     backups, backups == 1 ? "" : "s");
    }
    if (loaded > 0) {
        std::fprintf(stderr,
                     "kettrix unused: %d %s that Windows loads left out: a driver, applet or other "
                     "NE file uses %s, or SYSTEM.INI or WIN.INI names %s (kettrix users LIBRARY "
                     "says which; --all lists them)\n",
                     loaded, loaded == 1 ? "library" : "libraries", loaded == 1 ? "it" : "them",
                     loaded == 1 ? "it" : "them");
    }
    if (args.Has("--json")) {
        PrintJson(unused, JsonLayout::OneLine);
    } else {
        for (const std::string& path : unused) {
            std::printf("%s\n", path.c_str());
        }
    }
    // An empty result is a success too; a script has to look at the output, not the exit code, to
    // learn whether anything is unused.
    return kExitOk;
}

const Command kUnused{
    "unused",
    "list the libraries (DLL, VBX, OCX) that no module uses and Windows does not load",
    "usage: kettrix unused [--json] [--all] [FILE]\n\n"
    "Lists, in list order, every library of a HyperLink file that no module of the list uses:\n"
    "the first candidates for deletion (a program may still load one by a name built at run\n"
    "time). FILE is a DOS path or a host path; it defaults to HYPERLINK.HYP in the program\n"
    "directory. --json prints one JSON array of paths.\n"
    "The backups in SAVE beside the list are left out, and standard error says how many:\n"
    "a backup is no library anyone uses. Left out too, and counted on standard error: the\n"
    "libraries that Windows loads beside the list's modules, because an NE file of another\n"
    "extension (a driver, applet, screen saver, codec, filter) imports or names one, or\n"
    "SYSTEM.INI or WIN.INI in the Windows directory names one (see kettrix users).\n"
    "--all lists them all.\n\n"
    "Exit status: 0 listed, 1 not found or rejected, 2 bad usage.",
    {{"--json", "--all"}, {}, {0, 1, {"FILE"}}},
    RunUnused};

} // namespace
} // namespace kettrix::tool
