// kettrix missing: the modules of the HyperLink list whose imported modules are found nowhere
// the program would look for them.
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/resolver.h"
#include "module/nemodule.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/engine_session.h"
#include "tools/kettrix/list_file.h"

namespace kettrix::tool {
namespace {

struct NeRecordFree {
    void operator()(NeModuleInfo* pInfo) const { FreeNeModuleInfo(pInfo); }
};

struct MissingImports {
    std::string path;
    std::vector<std::string> names;
};

// The files an imported module name can stand for: as stored when it has an extension,
// otherwise a library, a program or a driver of that name; KERNEL is the kernel's program.
std::vector<CString> Candidates(const CString& strName) {
    if (strName.Find('.') >= 0) {
        return {strName};
    }
    CString strUpper = strName;
    strUpper.MakeUpper();
    if (strUpper == "KERNEL") {
        return {"KRNL386.EXE", "KRNL286.EXE", "KERNEL.EXE"};
    }
    return {strName + ".DLL", strName + ".EXE", strName + ".DRV"};
}

std::vector<MissingImports> FindMissing(const CHyperLinkList& list, const CRunDirs& dirs) {
    CNameResolver resolver(dirs);
    std::vector<MissingImports> missing;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CString& strPath = list.GetRecord(i)->m_strPath;
        const std::unique_ptr<NeModuleInfo, NeRecordFree> pInfo(
            strPath.IsEmpty() ? nullptr : ReadNeImportedNames(strPath));
        if (!pInfo) {
            continue;
        }
        const CString strDir = strPath.Left(strPath.ReverseFind('\\') + 1);
        MissingImports entry{AnsiToUtf8(strPath.View()), {}};
        for (const NeNameEntry* pName = pInfo->pImportedNames; pName; pName = pName->pNext) {
            bool bFound = false;
            for (const CString& strFile : Candidates(pName->pszText)) {
                bFound = bFound || !resolver.Resolve(strDir, strFile).IsEmpty();
            }
            if (!bFound) {
                entry.names.push_back(AnsiToUtf8(pName->pszText));
            }
        }
        if (!entry.names.empty()) {
            missing.push_back(std::move(entry));
        }
    }
    return missing;
}

int RunMissing(const std::vector<std::string>& args) {
    const auto parsed = ParseArguments("missing", args, {"--json"});
    if (!parsed) {
        return kExitUsage;
    }
    if (!parsed->operands.empty()) {
        std::fprintf(stderr, "kettrix missing: takes no operands (see kettrix missing --help)\n");
        return kExitUsage;
    }
    const auto loaded = LoadListFile("missing", std::nullopt);
    if (!loaded) {
        return kExitFailed;
    }
    if (!EnterProgram("missing")) {
        return kExitFailed;
    }
    const CRunDirs dirs{g_strProgramDir, g_strSystemDir, g_strWindowsDir};
    const std::vector<MissingImports> missing = FindMissing(*loaded->list, dirs);
    if (parsed->Has("--json")) {
        auto out = nlohmann::ordered_json::array();
        for (const MissingImports& entry : missing) {
            out.push_back({{"path", entry.path}, {"missing", entry.names}});
        }
        std::printf("%s\n",
                    out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return kExitOk;
    }
    for (const MissingImports& entry : missing) {
        std::string names;
        for (const std::string& name : entry.names) {
            names += (names.empty() ? "" : " ") + name;
        }
        std::printf("%s: %s\n", entry.path.c_str(), names.c_str());
    }
    return kExitOk;
}

const Command kMissing{
    "missing", "list the modules whose imported modules are found nowhere",
    "usage: kettrix missing [--json]\n\n"
    "For every module of HYPERLINK.HYP, reads the imported module names of its NE module table\n"
    "(not names found in its bytes) and looks for each where the program looks: the module's own\n"
    "directory, the system directory, the Windows directory, the current directory, then PATH;\n"
    "never among the backups in SAVE, so that a deleted library is named here.\n"
    "A name stands for NAME.DLL, NAME.EXE or NAME.DRV (KERNEL for KRNL386.EXE or KRNL286.EXE),\n"
    "or for itself when it has an extension. Prints each module with a name found nowhere, and\n"
    "those names, one module a line; nothing when every import is there.\n\n"
    "  --json   print [{\"path\": the module, \"missing\": [names as stored]}...]\n\n"
    "Exit status: 0 listed (possibly nothing), 1 HYPERLINK.HYP not found or rejected,\n"
    "2 usage error.",
    RunMissing};

} // namespace
} // namespace kettrix::tool
