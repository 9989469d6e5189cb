// kettrix users: everything that keeps a library in use, the list's modules and what Windows
// loads beside them.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/file_arg.h"
#include "tools/kettrix/json_out.h"
#include "tools/kettrix/list_file.h"
#include "tools/kettrix/session.h"
#include "tools/kettrix/windows_loads.h"
#include "winload/users.h"

namespace kettrix::tool {
namespace {

// Answers what keeps one library in use, combining the links of the list with what is known of the
// files and settings through which Windows loads libraries. The operand is turned into a DOS path
// and, if the list has it, into the list's own spelling. LibraryUsers then collects the users from
// both sources, and they are printed as text or turned into JSON objects one by one.
nlohmann::ordered_json UserJson(const winload::LibraryUser& user) {
    nlohmann::ordered_json out = {{"kind", winload::UserKindName(user.kind)},
                                  {"path", AnsiToUtf8(user.path)}};
    // Only an INI entry has a place within its file, so the other kinds omit these three members
    // instead of carrying empty ones.
    if (user.kind == winload::UserKind::IniEntry) {
        out["section"] = AnsiToUtf8(user.section);
        out["key"] = AnsiToUtf8(user.key);
        out["line"] = user.lineNumber;
    }
    return out;
}

int RunUsers(const Arguments& args) {
    const auto session = Session::Open("users", Start::Program, ListUse::Read);
    if (!session) {
        return kExitFailed;
    }
    const auto dosPath = DosPathOf("users", args.operands[0]);
    if (!dosPath) {
        return kExitFailed;
    }
    const CHyperLinkList& list = session->List();
    const int record = FindRecord(list, *dosPath);
    // A library missing from the list is no error: FindRecord gives a negative number and the path
    // is used as DosPathOf returned it, since Windows may load a file that the list does not hold.
    const std::string library = record >= 0 ? std::string(list.GetPath(record).View()) : *dosPath;
    const winload::WindowsLoads loads = KnownWindowsLoads("users");
    // The LibraryUsers object lasts only for this statement; the result is kept by value, and
    // loads has its own name because its warnings are needed below.
    const std::vector<winload::LibraryUser> users = winload::LibraryUsers(list, loads).Of(library);
    // With warnings present, an empty result may only mean that a user could not be read, so it
    // must not pass for proof that the library is unused. The exit code is still 1.
    if (users.empty() && !loads.Warnings().empty()) {
        std::fprintf(stderr,
                     "kettrix users: nothing found that uses %s among the files that "
                     "could be read (see the warnings)\n",
                     AnsiToUtf8(library).c_str());
    }
    if (args.Has("--json")) {
        // Made an array explicitly, because a default JSON value would print null instead of []
        // when there are no users.
        auto out = nlohmann::ordered_json::array();
        for (const winload::LibraryUser& user : users) {
            out.push_back(UserJson(user));
        }
        PrintJson(out);
    } else {
        for (const winload::LibraryUser& user : users) {
            std::printf("%s\n", AnsiToUtf8(winload::DescribeUser(user)).c_str());
        }
    }
    // Finding nothing and failing share exit code 1. With --json they differ on standard output:
    // no users prints [], while the failures above return before printing.
    return users.empty() ? kExitFailed : kExitOk;
}

const Command kUsers{
    "users",
    "list everything that keeps a library in use, the list and what Windows loads",
    "usage: kettrix users [--json] LIBRARY\n\n"
    "Prints, one a line, what keeps LIBRARY (a DOS path in any letter case, or a host file on a\n"
    "drive) in use: the modules of HYPERLINK.HYP that use it; the NE files of other extensions\n"
    "(drivers, applets, screen savers, codecs, filters) that import it (\"FILE imports it\") or\n"
    "name it in their bytes (\"FILE names it\"), resolved from their own folder as the modules'\n"
    "names are; and the entries of SYSTEM.INI and WIN.INI in the Windows directory that name it\n"
    "(\"FILE [section] key\"). The other NE files are those the last kettrix rebuild or update\n"
    "found (kept in WINLOADS.DAT beside the list); without that file the drives are read now.\n\n"
    "  --json   print [{\"kind\": module|imports|names|ini, \"path\", and for ini \"section\",\n"
    "           \"key\", \"line\"}...]\n\n"
    "Exit status: 0 something uses LIBRARY, 1 nothing does (or HYPERLINK.HYP not found or\n"
    "rejected), 2 usage error.",
    {{"--json"}, {}, {1, 1, {"LIBRARY"}}},
    RunUsers};

} // namespace
} // namespace kettrix::tool
