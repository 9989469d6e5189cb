// kettrix dump: loads a HyperLink file the way the program does and shows or exports its records.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "linkdb/hyperlinklist.h"
#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/list_file.h"

namespace kettrix::tool {
namespace {

// The path as a JSON string: UTF-8, escaped by the JSON library.
std::string JsonString(const CString& ansi) {
    return nlohmann::json(AnsiToUtf8(ansi.View())).dump();
}

std::string JsonPositions(const CWordArray& positions) {
    std::string json = "[";
    for (int i = 0; i < positions.GetSize(); ++i) {
        json += i ? ", " : "";
        json += std::to_string(positions[i]);
    }
    return json + "]";
}

// The paths of the records at the positions, in list order; a free slot's path is empty.
std::string JsonPaths(const CHyperLinkList& list, const CWordArray& positions) {
    std::string json = "[";
    for (int i = 0; i < positions.GetSize(); ++i) {
        json += i ? ", " : "";
        json += JsonString(list.GetPath(positions[i]));
    }
    return json + "]";
}

std::string TextPaths(const CHyperLinkList& list, const CWordArray& positions) {
    std::string text;
    for (int i = 0; i < positions.GetSize(); ++i) {
        text += i ? ", " : " ";
        text += AnsiToUtf8(list.GetPath(positions[i]).View());
    }
    return text;
}

std::string TextPositions(const CWordArray& positions) {
    std::string text;
    for (int i = 0; i < positions.GetSize(); ++i) {
        text += ' ';
        text += std::to_string(positions[i]);
    }
    return text;
}

void PrintJson(const CHyperLinkList& list) {
    std::printf("{\"records\": [");
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        std::printf(
            "%s\n  {\"path\": %s, \"state\": %u, \"uses\": %s, \"used_by\": %s, "
            "\"uses_paths\": %s, \"used_by_paths\": %s}",
            i ? "," : "", JsonString(pRecord->m_strPath).c_str(), pRecord->m_byStatus,
            JsonPositions(pRecord->m_wUses).c_str(), JsonPositions(pRecord->m_wUsedBy).c_str(),
            JsonPaths(list, pRecord->m_wUses).c_str(), JsonPaths(list, pRecord->m_wUsedBy).c_str());
    }
    std::printf("%s], \"free_slots\": %s}\n", list.m_arRecords.GetSize() ? "\n" : "",
                JsonPositions(list.m_arFreeSlots).c_str());
}

void PrintText(const std::string& file, const CHyperLinkList& list) {
    std::printf("%s: %d records, %d free slots\n", file.c_str(), list.m_arRecords.GetSize(),
                list.m_arFreeSlots.GetSize());
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        std::printf("%5d  state %u  %s\n", i, pRecord->m_byStatus,
                    AnsiToUtf8(pRecord->m_strPath.View()).c_str());
        if (pRecord->m_wUses.GetSize()) {
            std::printf("       uses:%s\n", TextPaths(list, pRecord->m_wUses).c_str());
        }
        if (pRecord->m_wUsedBy.GetSize()) {
            std::printf("       used by:%s\n", TextPaths(list, pRecord->m_wUsedBy).c_str());
        }
    }
    if (list.m_arFreeSlots.GetSize()) {
        std::printf("free slots:%s\n", TextPositions(list.m_arFreeSlots).c_str());
    }
}

int RunDump(const std::vector<std::string>& args) {
    const auto parsed = ParseArguments("dump", args, {"--json"});
    if (!parsed) {
        return kExitUsage; // the parser said why
    }
    if (parsed->operands.size() > 1) {
        std::fprintf(stderr,
                     "kettrix dump: give at most one FILE; usage: kettrix dump [--json] [FILE]\n");
        return kExitUsage;
    }
    const std::optional<std::string> given =
        parsed->operands.empty() ? std::nullopt : std::optional(parsed->operands[0]);
    const auto loaded = LoadListFile("dump", given);
    if (!loaded) {
        return kExitFailed;
    }
    if (parsed->Has("--json")) {
        PrintJson(*loaded->list);
    } else {
        PrintText(loaded->dosPath, *loaded->list);
    }
    return kExitOk;
}

const Command kDump{
    "dump", "show or export the records of a HyperLink file",
    "usage: kettrix dump [--json] [FILE]\n\n"
    "Loads a HyperLink file as the program does and shows each record: position, state, path,\n"
    "the paths of the modules it uses and is used by, and the positions of the free slots. FILE\n"
    "is a DOS path (C:\\...) or a host path; it defaults to HYPERLINK.HYP in the program\n"
    "directory of the emulated PC.\n"
    "--json prints {\"records\": [{\"path\", \"state\", \"uses\", \"used_by\", \"uses_paths\",\n"
    "\"used_by_paths\"}...], \"free_slots\": [...]} with record i at index i, the links as record\n"
    "positions and as paths, and paths in UTF-8.\n\n"
    "Exit status: 0 loaded, 1 not found or rejected (with the reason: end of data, bad index,\n"
    "bad class, bad schema, and the byte offset), 2 bad usage.",
    RunDump};

} // namespace
} // namespace kettrix::tool
