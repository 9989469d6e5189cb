// kettrix info: module name, description and imported module names of NE files, as the file
// information dialog reads them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "module/nemodule.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/file_arg.h"
#include "tools/kettrix/json_out.h"
#include "tools/kettrix/module_read.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {
namespace {

// Reads the module name, description and imported names of NE files and prints them as a JSON
// array or an aligned table. RunInfo first opens the emulated machine, on which the DOS paths
// depend, then makes one FileResult per argument in the order given. Empty facts are the one mark
// of failure: they set "ok" to false, keep the file out of the table and turn the exit status to
// failure. A file that fails does not stop the ones after it, and results are printed once all
// files have been tried.
struct ModuleFacts {
    std::string module;      // UTF-8
    std::string description; // UTF-8
    std::vector<std::string> imports;
};

struct FileResult {
    std::string given;                // the argument, exactly as given
    std::optional<ModuleFacts> facts; // none: no result
};

// The record from ReadNeModuleInfo belongs to this function and is freed on both paths that follow
// the read. The facts hold converted copies, so nothing in the result points into it.
FileResult ReadFile(const std::string& arg) {
    FileResult result{arg, std::nullopt};
    const auto dosPath = DosPathOf("info", arg);
    if (!dosPath) {
        return result;
    }
    NeModuleInfo* info = ReadNeModuleInfo(dosPath->c_str());
    // The null test comes first because IsDosProgram takes a reference to the record. A DOS
    // program does give a record, but counts as a failure like an unreadable file.
    if (!info || IsDosProgram(*info)) {
        std::fprintf(stderr, "kettrix info: %s: %s\n", arg.c_str(),
                     info ? "not a Windows module (DOS program)" : NeReadProblem(*dosPath).c_str());
        FreeNeModuleInfo(info);
        return result;
    }
    ModuleFacts facts{
        AnsiToUtf8(GetNeModuleName(info)), AnsiToUtf8(GetNeModuleDescription(info)), {}};
    // Follows the linked list from its head, which keeps the module-reference order; a module
    // without imports leaves the vector empty and still counts as read.
    for (const NeNameEntry* entry = info->pImportedNames; entry; entry = entry->pNext) {
        facts.imports.push_back(AnsiToUtf8(entry->pszText));
    }
    // Must stay after the loop and the conversions above, which read texts through info.
    FreeNeModuleInfo(info);
    result.facts = std::move(facts);
    return result;
}

void PrintResults(const std::vector<FileResult>& results) {
    auto array = nlohmann::ordered_json::array();
    for (const FileResult& result : results) {
        nlohmann::ordered_json object = {{"path", result.given}, {"ok", result.facts.has_value()}};
        // The three text fields are added only for a file that was read, so scripts should test
        // "ok" before using them.
        if (result.facts) {
            object["module"] = result.facts->module;
            object["description"] = result.facts->description;
            object["imports"] = result.facts->imports;
        }
        array.push_back(std::move(object));
    }
    PrintJson(array);
}

// Control characters in a module's texts would steer the terminal; they are shown as '?'.
std::string Printable(std::string text) {
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return text;
}

void PrintTable(const std::vector<FileResult>& results) {
    const std::vector<std::string> headings = {"FILE", "MODULE", "DESCRIPTION", "IMPORTS"};
    std::vector<std::vector<std::string>> rows;
    for (const FileResult& result : results) {
        if (!result.facts) {
            continue;
        }
        std::string imports;
        for (const std::string& name : result.facts->imports) {
            imports += (imports.empty() ? "" : " ") + name;
        }
        // Texts are cleaned before they are measured, so the widths are those of what is really
        // printed.
        rows.push_back({Printable(result.given), Printable(result.facts->module),
                        Printable(result.facts->description), Printable(imports)});
    }
    // When no file gave a result there is no table at all, not even the headings.
    if (rows.empty()) {
        return;
    }
    std::vector<std::size_t> widths;
    for (const std::string& heading : headings) {
        widths.push_back(heading.size());
    }
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Utf8Length is used instead of size() because a letter such as ü takes two bytes in
            // UTF-8 and would make its column too wide. For the ASCII headings above, size() is
            // enough.
            widths[i] = std::max(widths[i], Utf8Length(row[i]));
        }
    }
    auto print = [&](const std::vector<std::string>& row) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size()) {
                // Pads to the column width plus a gap of two: a cell of 8 in a column of 12 gets 6
                // blanks. The width is the maximum over all rows and the heading, so the unsigned
                // subtraction cannot go below zero.
                line += std::string(widths[i] - Utf8Length(row[i]) + 2, ' ');
            }
        }
        // Removes the padding left when the last cell is empty. For a line of blanks alone the
        // search gives npos, and npos + 1 is 0, so the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    };
    print(headings);
    for (const auto& row : rows) {
        print(row);
    }
}

int RunInfo(const Arguments& args) {
    if (!Session::Open("info", Start::Machine)) {
        return kExitFailed;
    }
    std::vector<FileResult> results;
    for (const std::string& file : args.operands) {
        results.push_back(ReadFile(file));
    }
    args.Has("--json") ? PrintResults(results) : PrintTable(results);
    // One file without facts is enough for the failure status, even if the others were printed.
    const bool allRead = std::all_of(results.begin(), results.end(),
                                     [](const FileResult& r) { return r.facts.has_value(); });
    return allRead ? kExitOk : kExitFailed;
}

// At least one FILE is asked for, with no upper limit; a file named twice is read and shown twice.
const Command kInfo{
    "info",
    "show module name, description and imported modules of NE files",
    "usage: kettrix info [--json] FILE...\n\n"
    "For each FILE, reads the NE header as the file information dialog does and shows the\n"
    "module name, the module description and the imported module names in module-reference\n"
    "order. FILE is a DOS path on the emulated machine (C:\\WINDOWS\\SYSTEM\\GDI.EXE) or a host\n"
    "path; a host file outside every drive is reached through a drive mounted for its folder.\n"
    "Texts are converted from Windows-1252 to UTF-8.\n\n"
    "  --json   print one JSON array of {\"path\", \"ok\", \"module\", \"description\", "
    "\"imports\"};\n"
    "           \"path\" is FILE as given; a file without result has \"ok\": false and no other "
    "fields\n\n"
    "Exit status: 0 every file was read, 1 some file gave no result, 2 usage error.\n"
    "Why a file gave no result goes to standard error.",
    {{"--json"}, {}, {1, Operands::kAny, {"FILE"}}},
    RunInfo};

} // namespace
} // namespace kettrix::tool
