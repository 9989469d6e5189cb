// kettrix refs: the library names that reference extraction collects for one file.
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/linking.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/file_arg.h"
#include "tools/kettrix/json_out.h"
#include "tools/kettrix/module_read.h"
#include "tools/kettrix/session.h"
#include "tools/kettrix/terminal_host.h"

namespace kettrix::tool {
namespace {

// Runs the engine's reference extraction on a single file and prints the names it gathered. The
// operand becomes a DOS path, a first read of the NE header sorts out damaged files, and
// CollectReferences then fills the reference map of a list that exists only for this call. The
// names are copied out of that map, sorted, and printed as lines or as JSON.
int RunRefs(const Arguments& args) {
    const std::string& file = args.operands[0];
    // Only the success of opening counts here: the returned session is a temporary that is gone
    // after the condition, and the code below works on a list of its own.
    if (!Session::Open("refs", Start::Program)) {
        return kExitFailed;
    }
    const auto dosPath = DosPathOf("refs", file);
    if (!dosPath) {
        return kExitFailed;
    }
    // A file that is no NE module gives no names; one the reader cannot read fails.
    NeModuleInfo* info = ReadNeModuleInfo(dosPath->c_str());
    // A null result alone is not a failure. With NE_ERROR_SIGNATURE the run goes on, and info is
    // still null when it reaches FreeNeModuleInfo.
    if (!info && GetNeLastError().nStatus != NE_ERROR_SIGNATURE) {
        std::fprintf(stderr, "kettrix refs: %s: %s\n", file.c_str(),
                     NeReadProblem(*dosPath).c_str());
        return kExitFailed;
    }
    // The header was read only as a check; CollectReferences is given the path, not this
    // structure.
    FreeNeModuleInfo(info);
    // Starting from an empty list means that the map read below holds no names of other modules.
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    CScanBuffer buffer(list);
    if (!buffer.Obtained()) {
        std::fprintf(stderr, "kettrix refs: no work buffer\n");
        return kExitFailed;
    }
    TerminalHost host("refs");
    CollectReferences(list, dosPath->c_str(), host);
    std::vector<std::string> names;
    // GetNextAssoc moves pos on and sets it to null after the last entry; an empty map starts with
    // null, so the loop is skipped.
    for (POSITION pos = list.m_mapRefs.GetStartPosition(); pos;) {
        CString key;
        CString name;
        list.m_mapRefs.GetNextAssoc(pos, key, name);
        names.push_back(AnsiToUtf8(name.View()));
    }
    // The map has no useful order. The sort compares bytes, so "KERNEL.DLL" comes before
    // "Kernel.dll".
    std::sort(names.begin(), names.end());
    if (args.Has("--json")) {
        PrintJson({{"path", *dosPath}, {"names", names}});
    } else {
        for (const std::string& name : names) {
            std::printf("%s\n", name.c_str());
        }
    }
    return kExitOk;
}

const Command kRefs{
    "refs",
    "list the library names that reference extraction collects for a file",
    "usage: kettrix refs [--json] FILE\n\n"
    "Collects, as the rebuild does for each module, the imported module names of FILE's NE\n"
    "header followed by \".DLL\" (in the case the module stores them), then every name ending in\n"
    "\".DLL\" or \".VBX\" found in its bytes (upper case). A file that is neither an NE module "
    "nor\n"
    "a DOS program gives no names. Names are printed sorted, one a line.\n"
    "FILE is a DOS path on the emulated machine or a host path.\n\n"
    "  --json   print {\"path\": the DOS path, \"names\": [...]}\n\n"
    "Exit status: 0 collected (possibly nothing), 1 FILE cannot be read or is a damaged NE\n"
    "module (the reason on standard error), 2 usage error.",
    {{"--json"}, {}, {1, 1, {"FILE"}}},
    RunRefs};

} // namespace
} // namespace kettrix::tool
