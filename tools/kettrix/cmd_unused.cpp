// kettrix unused: the libraries of a HyperLink list that no module uses and Windows does not
// load, the first candidates for deletion.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/engine_session.h"
#include "tools/kettrix/list_file.h"
#include "tools/kettrix/windows_loads.h"
#include "winload/users.h"

namespace kettrix::tool {
namespace {

bool IsLibrary(const CString& strPath) {
    const int nDot = strPath.ReverseFind('.');
    if (nDot < 0) {
        return false;
    }
    CString strExt = strPath.Mid(nDot + 1);
    strExt.MakeUpper();
    return strExt == "DLL" || strExt == "VBX" || strExt == "OCX";
}

// The backups of deleted modules live in SAVE beside the list: copies, not libraries in use.
bool IsBackup(const CString& strPath, const std::string& listFile) {
    CString strSave =
        CString(listFile.c_str()).Left(CString(listFile.c_str()).ReverseFind('\\') + 1);
    strSave += "SAVE\\";
    strSave.MakeUpper();
    CString strUpper = strPath;
    strUpper.MakeUpper();
    return strUpper.Left(strSave.GetLength()) == strSave;
}

int RunUnused(const std::vector<std::string>& args) {
    const auto parsed = ParseArguments("unused", args, {"--json", "--all"});
    if (!parsed) {
        return kExitUsage; // the parser said why
    }
    if (parsed->operands.size() > 1) {
        std::fprintf(stderr, "kettrix unused: give at most one FILE; usage: kettrix unused "
                             "[--json] [--all] [FILE]\n");
        return kExitUsage;
    }
    const auto loaded = LoadListFile(
        "unused", parsed->operands.empty() ? std::nullopt : std::optional(parsed->operands[0]));
    if (!loaded || !EnterProgram("unused")) {
        return kExitFailed;
    }
    const winload::LibraryUsers users(*loaded->list, KnownWindowsLoads("unused"));
    std::vector<std::string> unused;
    int nBackups = 0;
    int nLoaded = 0;
    const CHyperLinkList& list = *loaded->list;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        if (pRecord->m_strPath.IsEmpty() || !IsLibrary(pRecord->m_strPath) ||
            pRecord->m_wUsedBy.GetSize() != 0) {
            continue;
        }
        if (!parsed->Has("--all") && IsBackup(pRecord->m_strPath, loaded->dosPath)) {
            ++nBackups;
            continue;
        }
        if (!parsed->Has("--all") && users.KeptByWindows(std::string(pRecord->m_strPath.View()))) {
            ++nLoaded;
            continue;
        }
        unused.push_back(AnsiToUtf8(pRecord->m_strPath.View()));
    }
    if (nBackups > 0) {
        std::fprintf(stderr, "kettrix unused: %d backup%s in SAVE left out (--all lists them)\n",
                     nBackups, nBackups == 1 ? "" : "s");
    }
    if (nLoaded > 0) {
        std::fprintf(stderr,
                     "kettrix unused: %d %s that Windows loads left out: a driver, applet or other "
                     "NE file uses %s, or SYSTEM.INI or WIN.INI names %s (kettrix users LIBRARY "
                     "says which; --all lists them)\n",
                     nLoaded, nLoaded == 1 ? "library" : "libraries", nLoaded == 1 ? "it" : "them",
                     nLoaded == 1 ? "it" : "them");
    }
    if (parsed->Has("--json")) {
        std::printf("%s\n", nlohmann::json(unused).dump().c_str());
    } else {
        for (const std::string& path : unused) {
            std::printf("%s\n", path.c_str());
        }
    }
    return kExitOk;
}

const Command kUnused{
    "unused", "list the libraries (DLL, VBX, OCX) that no module uses and Windows does not load",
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
    RunUnused};

} // namespace
} // namespace kettrix::tool
