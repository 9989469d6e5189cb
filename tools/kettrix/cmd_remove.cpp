// kettrix remove: takes one module's record out of HYPERLINK.HYP, as "Löschen" does after the
// file is gone.
#include "app/globals.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/engine_session.h"
#include "tools/kettrix/file_arg.h"
#include "tools/kettrix/list_file.h"
#include "tools/kettrix/terminal_host.h"

namespace kettrix::tool {
namespace {

int RunRemove(const std::vector<std::string>& args) {
    const auto parsed = ParseArguments("remove", args, {});
    if (!parsed) {
        return kExitUsage;
    }
    if (parsed->operands.size() != 1) {
        std::fprintf(stderr, "kettrix remove: give exactly one PATH (see kettrix remove --help)\n");
        return kExitUsage;
    }
    if (!StartProgram("remove")) {
        return kExitFailed;
    }
    // A host path must name a file on one of the machine's drives, as for delete.
    const auto dosPath = DosPathOf("remove", parsed->operands[0], FileUse::Change);
    if (!dosPath || !LockList("remove")) {
        return kExitFailed;
    }
    const std::string& strPath = *dosPath;
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    if (!LoadProgramList("remove", list)) {
        return kExitFailed;
    }
    const int nRecord = FindRecord(list, strPath);
    if (nRecord < 0) {
        std::fprintf(stderr, "kettrix remove: %s is not in the list\n", strPath.c_str());
        return kExitFailed;
    }
    // The path as the list holds it, whatever case it was typed in.
    const CString strStored = list.GetPath(nRecord);
    TerminalHost host("remove");
    const CRunOutcome outcome = RemoveModule(list, strStored, TRUE, host);
    if (outcome.result != RunResult::Completed) {
        return ReportOutcome("remove", outcome);
    }
    const ListCounts counts = CountList(list);
    std::printf("removed %s; %d modules, %d links\n", static_cast<LPCSTR>(strStored),
                counts.nModules, counts.nLinks);
    return kExitOk;
}

const Command kRemove{
    "remove", "take a module's record out of HYPERLINK.HYP and save",
    "usage: kettrix remove PATH\n\n"
    "PATH is the module's full DOS path in any letter case (C:\\WINDOWS\\OLD.DLL) or the\n"
    "host path of its file on one of the machine's drives. Its\n"
    "record becomes a free slot, every link to it is taken out on both sides, and the list is\n"
    "saved, as after \"L\xC3\xB6schen\" in the program. The file itself is not touched.\n\n"
    "Exit status: 0 removed and saved, 1 not in the list or the file cannot be read or written,\n"
    "2 usage error.",
    RunRemove};

} // namespace
} // namespace kettrix::tool
