// kettrix missing: the modules of the HyperLink list, and the other NE files Windows loads, whose
// imported modules are found nowhere the program would look for them and that boot does not
// supply.
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/resolver.h"
#include "module/nemodule.h"
#include "platform/machine/machine.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/json_out.h"
#include "tools/kettrix/module_read.h"
#include "tools/kettrix/session.h"
#include "tools/kettrix/windows_loads.h"
#include "winload/importnames.h"

namespace kettrix::tool {
namespace {

// Finds imported module names that neither boot supplies nor the program's search turns up, and
// prints them by importing file. RunMissing opens the program's session and calls FindMissing,
// which first reads the modules of the list from disk and then goes through the other NE files
// already collected in the Windows loads. A listed module that cannot be read goes to
// ReportUnread, which decides whether the run counts as incomplete. Missing imports are the normal
// output and leave the exit status at success; only an unread module changes it.
struct NeRecordFree {
    void operator()(NeModuleInfo* info) const { FreeNeModuleInfo(info); }
};

struct MissingImports {
    std::string path;
    std::vector<std::string> names;
};

// A listed module that cannot be read is named, so that its imports are not taken as present;
// a file that is no NE module has no imports to check.
bool ReportUnread(const CString& dosPath) {
    // This is the error of the read that has just failed, so the function has to be called
    // directly after it, before another NE read can replace the error.
    const NeReadError error = GetNeLastError();
    if (error.nStatus == NE_ERROR_SIGNATURE) {
        return false;
    }
    const std::string path = AnsiToUtf8(dosPath.View());
    // The open error is looked at only when opening was the step that failed. Either code means
    // the list is older than the disk, so the message advises an update; other failures are
    // reported with their reason.
    if (error.nStatus == NE_ERROR_OPEN && (error.nOpenError == machine::kFileNotFound ||
                                           error.nOpenError == machine::kPathNotFound)) {
        std::fprintf(stderr, "kettrix missing: %s: no longer on the disk; run `kettrix update`\n",
                     path.c_str());
    } else {
        std::fprintf(stderr, "kettrix missing: %s: %s; its imports are not checked\n", path.c_str(),
                     NeReadProblem(path).c_str());
    }
    return true;
}

// The flag skipped is only ever raised here, never cleared, so the caller has to set it to false
// beforehand.
std::vector<MissingImports> FindMissing(const CHyperLinkList& list, const CRunDirs& dirs,
                                        const winload::WindowsLoads& loads, bool& skipped) {
    CNameResolver resolver(dirs);
    std::vector<MissingImports> missing;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CString& path = list.GetRecord(i)->m_strPath;
        if (path.IsEmpty()) {
            continue; // a free slot
        }
        // The deleter hands the record to FreeNeModuleInfo, on the early continue as well as at
        // the end of the pass; the names in the inner loop point into it until then.
        const std::unique_ptr<NeModuleInfo, NeRecordFree> info(ReadNeImportedNames(path));
        if (!info) {
            // The call stands left of the || on purpose: the other way round, the first unread
            // module would short-circuit the rest and their messages would be lost.
            skipped = ReportUnread(path) || skipped;
            continue;
        }
        // The directory keeps its trailing backslash: in C:\APP\X.EXE the last one is at 6, so the
        // first 7 characters, C:\APP\, remain. A path without a backslash gives -1 + 1 = 0 and
        // thus an empty directory.
        const CString dir = path.Left(path.ReverseFind('\\') + 1);
        MissingImports entry{AnsiToUtf8(path.View()), {}};
        for (const NeNameEntry* name = info->pImportedNames; name; name = name->pNext) {
            // A name counts as missing only if both tests fail. Boot names are checked first, so
            // the directories are not searched for a name that boot supplies.
            if (!loads.BootSupplies(name->pszText) &&
                winload::ResolveImport(resolver, dir, name->pszText).empty()) {
                entry.names.push_back(AnsiToUtf8(name->pszText));
            }
        }
        if (!entry.names.empty()) {
            missing.push_back(std::move(entry));
        }
    }
    // The drivers, applets and other NE files Windows loads: a missing import there is a fault
    // as well.
    for (const winload::OtherNeFile& file : loads.other.files) {
        MissingImports entry{AnsiToUtf8(file.path), {}};
        for (const winload::NameUse& use : file.imports) {
            // These imports were resolved when the loads were collected, so an empty result is
            // enough to tell and no file is opened here; this part cannot raise skipped.
            if (use.resolved.empty() && !loads.BootSupplies(use.name)) {
                entry.names.push_back(AnsiToUtf8(use.name));
            }
        }
        if (!entry.names.empty()) {
            missing.push_back(std::move(entry));
        }
    }
    return missing;
}

int RunMissing(const Arguments& args) {
    const auto session = Session::Open("missing", Start::Program, ListUse::Read);
    if (!session) {
        return kExitFailed;
    }
    bool skipped = false;
    const std::vector<MissingImports> missing =
        FindMissing(session->List(), ProgramDirs(), KnownWindowsLoads("missing"), skipped);
    const int exitCode = skipped ? kExitFailed : kExitOk;
    if (args.Has("--json")) {
        // With nothing missing the JSON form still prints an empty array, whereas the text form
        // prints nothing.
        auto out = nlohmann::ordered_json::array();
        for (const MissingImports& entry : missing) {
            out.push_back({{"path", entry.path}, {"missing", entry.names}});
        }
        PrintJson(out);
        return exitCode;
    }
    for (const MissingImports& entry : missing) {
        std::string names;
        for (const std::string& name : entry.names) {
            // The separator goes before each name but the first, so a line reads like
            // C:\APP\X.EXE: FOO BAR.
            names += (names.empty() ? "" : " ") + name;
        }
        std::printf("%s: %s\n", entry.path.c_str(), names.c_str());
    }
    return exitCode;
}

// Takes no FILE: the session is opened without an operand, so the check runs on the default list.
const Command kMissing{
    "missing",
    "list the modules and drivers whose imported modules are found nowhere",
    "usage: kettrix missing [--json]\n\n"
    "For every module of HYPERLINK.HYP, reads the imported module names of its NE module table\n"
    "(not names found in its bytes) and looks for each where the program looks: the module's own\n"
    "directory, the system directory, the Windows directory, the current directory, then PATH;\n"
    "never among the backups in SAVE, so that a deleted library is named here.\n"
    "A name stands for NAME.DLL, NAME.EXE or NAME.DRV (KERNEL for KRNL386.EXE, KRNL286.EXE or\n"
    "KERNEL.EXE), or for itself when it has an extension. A module name that Windows loads at\n"
    "boot is no file's: KERNEL, USER and GDI when KRNL386.EXE (or KRNL286.EXE), USER.EXE and "
    "GDI.EXE are\n"
    "there, and the module name in the NE header of each file that SYSTEM.INI's [boot] names\n"
    "(DISPLAY for the display driver, ...). After the list's modules come the NE files of other\n"
    "extensions (drivers, applets, screen savers, codecs) with their imports found nowhere.\n"
    "Prints each module with a name found nowhere, and those names, one module a line; nothing\n"
    "when every import is there. A listed module that is gone from the disk or cannot be read\n"
    "is named on standard error, and the run then fails.\n\n"
    "  --json   print [{\"path\": the module, \"missing\": [names as stored]}...]\n\n"
    "Exit status: 0 listed (possibly nothing), 1 HYPERLINK.HYP not found or rejected, or a\n"
    "listed module not read (the others are listed all the same),\n"
    "2 usage error.",
    {{"--json"}, {}, {}},
    RunMissing};

} // namespace
} // namespace kettrix::tool
