// kettrix unused: the libraries of a HyperLink list that no module uses, the first candidates
// for deletion.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/list_file.h"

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
    if (!loaded) {
        return kExitFailed;
    }
    std::vector<std::string> unused;
    int nBackups = 0;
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
        unused.push_back(AnsiToUtf8(pRecord->m_strPath.View()));
    }
    if (nBackups > 0) {
        std::fprintf(stderr, "kettrix unused: %d backup%s in SAVE left out (--all lists them)\n",
                     nBackups, nBackups == 1 ? "" : "s");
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
    "unused", "list the libraries (DLL, VBX, OCX) of the HyperLink list that no module uses",
    "usage: kettrix unused [--json] [--all] [FILE]\n\n"
    "Lists, in list order, every library of a HyperLink file that no module of the list uses:\n"
    "the first candidates for deletion (a program may still load one by a name built at run\n"
    "time). FILE is a DOS path or a host path; it defaults to HYPERLINK.HYP in the program\n"
    "directory. --json prints one JSON array of paths.\n"
    "The backups in SAVE beside the list are left out, and standard error says how many:\n"
    "a backup is no library anyone uses. --all lists them too.\n\n"
    "Exit status: 0 listed, 1 not found or rejected, 2 bad usage.",
    RunUnused};

} // namespace
} // namespace kettrix::tool
