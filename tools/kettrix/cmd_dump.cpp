// kettrix dump: loads a HyperLink file the way the program does and shows or exports its records.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "linkdb/hyperlinklist.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/json_out.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {
namespace {

// Loads a HyperLink list for reading and prints it either as one JSON document or as lines of
// text. RunDump opens the session and hands its list to PrintRecordsJson or PrintText, which walk
// the records by position and leave the list unchanged. Links between records are stored as
// positions in the same record array, so small helpers either print those numbers or look up the
// paths behind them. JSON gives links in both forms, while the text gives paths for links and
// positions for free slots.
nlohmann::ordered_json JsonPositions(const CWordArray& positions) {
    // Made explicitly as an array, because a default-constructed JSON value is null and an empty
    // list would then print as null instead of [].
    auto json = nlohmann::ordered_json::array();
    for (int i = 0; i < positions.GetSize(); ++i) {
        json.push_back(positions[i]);
    }
    return json;
}

// The paths of the records at the positions, in list order, in UTF-8; a free slot's path is empty.
nlohmann::ordered_json JsonPaths(const CHyperLinkList& list, const CWordArray& positions) {
    auto json = nlohmann::ordered_json::array();
    for (int i = 0; i < positions.GetSize(); ++i) {
        // JSON strings have to be UTF-8; the library's serialiser by default throws on other
        // bytes, so the ANSI path is converted first. Entry i here belongs to entry i of
        // JsonPositions for the same links.
        json.push_back(AnsiToUtf8(list.GetPath(positions[i]).View()));
    }
    return json;
}

// The text starts with a blank, so callers put their label directly before it: two links give "
// A.DLL, B.DLL" after "uses:". No positions give an empty text.
std::string TextPaths(const CHyperLinkList& list, const CWordArray& positions) {
    std::string text;
    for (int i = 0; i < positions.GetSize(); ++i) {
        text += i ? ", " : " ";
        text += AnsiToUtf8(list.GetPath(positions[i]).View());
    }
    return text;
}

// Each number brings its own leading blank, so 3 and 7 become " 3 7" and follow the label
// directly.
std::string TextPositions(const CWordArray& positions) {
    std::string text;
    for (int i = 0; i < positions.GetSize(); ++i) {
        text += ' ';
        text += std::to_string(positions[i]);
    }
    return text;
}

// Free records are written too. Leaving them out would shift the later ones, and the positions in
// uses, used_by and free_slots would no longer match the indexes of the records array.
void PrintRecordsJson(const CHyperLinkList& list) {
    auto records = nlohmann::ordered_json::array();
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* record = list.GetRecord(i);
        records.push_back({{"path", AnsiToUtf8(record->m_strPath.View())},
                           {"state", record->m_byStatus},
                           {"uses", JsonPositions(record->m_wUses)},
                           {"used_by", JsonPositions(record->m_wUsedBy)},
                           {"uses_paths", JsonPaths(list, record->m_wUses)},
                           {"used_by_paths", JsonPaths(list, record->m_wUsedBy)}});
    }
    PrintJson({{"records", std::move(records)}, {"free_slots", JsonPositions(list.m_arFreeSlots)}});
}

// A record's state in words: the file keeps 0 to 2.
const char* StateWord(BYTE status) {
    switch (status) {
    case RECORD_STATE_NEW:
        return "new";
    case RECORD_STATE_ACTIVE:
        return "active";
    // The free state shares this branch with any value other than the two above, so the function
    // returns a word for every byte.
    default:
        return "free";
    }
}

void PrintText(const std::string& file, const CHyperLinkList& list) {
    std::printf("%s: %d records, %d free slots\n", file.c_str(), list.m_arRecords.GetSize(),
                list.m_arFreeSlots.GetSize());
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* record = list.GetRecord(i);
        // The number takes five columns and two blanks follow, which is why the link lines below
        // are indented by seven: they line up under the state. Six columns for the state fit its
        // longest word, "active".
        std::printf("%5d  %-6s  %s\n", i, StateWord(record->m_byStatus),
                    AnsiToUtf8(record->m_strPath.View()).c_str());
        // Records without links in a direction get no line for it, so a free or new record usually
        // takes a single line.
        if (record->m_wUses.GetSize()) {
            std::printf("       uses:%s\n", TextPaths(list, record->m_wUses).c_str());
        }
        if (record->m_wUsedBy.GetSize()) {
            std::printf("       used by:%s\n", TextPaths(list, record->m_wUsedBy).c_str());
        }
    }
    if (list.m_arFreeSlots.GetSize()) {
        std::printf("free slots:%s\n", TextPositions(list.m_arFreeSlots).c_str());
    }
}

int RunDump(const Arguments& args) {
    // The operand is passed on as it is, since FILE may be left out; the text form therefore takes
    // the name for its heading from the session and not from the arguments.
    const auto session = Session::Open("dump", Start::Machine, ListUse::Read, args.Operand(0));
    if (!session) {
        return kExitFailed;
    }
    if (args.Has("--json")) {
        PrintRecordsJson(session->List());
    } else {
        PrintText(session->ListPath(), session->List());
    }
    return kExitOk;
}

// One switch, no options with a value, and at most one FILE; RunDump looks for the switch under
// the same spelling.
const Command kDump{
    "dump",
    "show or export the records of a HyperLink file",
    "usage: kettrix dump [--json] [FILE]\n\n"
    "Loads a HyperLink file as the program does and shows each record: position, state, path,\n"
    "the paths of the modules it uses and is used by, and the positions of the free slots. FILE\n"
    "is a DOS path (C:\\...) or a host path; it defaults to HYPERLINK.HYP in the program\n"
    "directory of the emulated PC. A record's state is \"active\" (a module with its links),\n"
    "\"new\" (entered by an update, not yet analysed) or \"free\" (a free slot); --json keeps\n"
    "the stored numbers 1, 0 and 2.\n"
    "--json prints {\"records\": [{\"path\", \"state\", \"uses\", \"used_by\", \"uses_paths\",\n"
    "\"used_by_paths\"}...], \"free_slots\": [...]} with record i at index i, the links as record\n"
    "positions and as paths, and paths in UTF-8.\n\n"
    "Exit status: 0 loaded, 1 not found or rejected (with the reason: end of data, bad index,\n"
    "bad class, bad schema, and the byte offset), 2 bad usage.",
    {{"--json"}, {}, {0, 1, {"FILE"}}},
    RunDump};

} // namespace
} // namespace kettrix::tool
