// kettrix remove: takes one module's record out of HYPERLINK.HYP, as "Löschen" does after the
// file is gone.
#include <cstdio>

#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/engine_run.h"
#include "tools/kettrix/list_file.h"
#include "tools/kettrix/session.h"
#include "tools/kettrix/terminal_host.h"

namespace kettrix::tool {
namespace {

int RunRemove(const Arguments& args) {
    // A host path must name a file on one of the machine's drives, as for delete.
    const auto session = Session::Open("remove", Start::Program, ListUse::Change, args.operands[0]);
    if (!session) {
        return kExitFailed;
    }
    CHyperLinkList& list = session->List();
    const int record = FindRecord(list, session->Changed());
    if (record < 0) {
        std::fprintf(stderr, "kettrix remove: %s is not in the list\n", session->Changed().c_str());
        return kExitFailed;
    }
    // The path as the list holds it, whatever case it was typed in.
    const CString stored = list.GetPath(record);
    TerminalHost host("remove");
    const CRunOutcome outcome = RemoveModule(list, stored, TRUE, host);
    if (outcome.result != RunResult::Completed) {
        return ReportOutcome("remove", outcome);
    }
    const ListCounts counts = CountList(list);
    std::printf("removed %s; %d modules, %d links\n", static_cast<LPCSTR>(stored), counts.modules,
                counts.links);
    return kExitOk;
}

const Command kRemove{
    "remove",
    "take a module's record out of HYPERLINK.HYP and save",
    "usage: kettrix remove PATH\n\n"
    "PATH is the module's full DOS path in any letter case (C:\\WINDOWS\\OLD.DLL) or the\n"
    "host path of its file on one of the machine's drives. Its\n"
    "record becomes a free slot, every link to it is taken out on both sides, and the list is\n"
    "saved, as after \"L\xC3\xB6schen\" in the program. The file itself is not touched.\n\n"
    "Exit status: 0 removed and saved, 1 not in the list or the file cannot be read or written,\n"
    "2 usage error.",
    {{}, {}, {1, 1, {"PATH"}}},
    RunRemove};

} // namespace
} // namespace kettrix::tool
