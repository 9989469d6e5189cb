// kettrix dot: the links of a HyperLink list as a Graphviz graph, user -> library.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/list_file.h"

namespace kettrix::tool {
namespace {

// A DOT string: quotes and backslashes (every DOS path has them) escaped.
std::string DotString(const CString& strPath) {
    std::string out = "\"";
    for (char ch : AnsiToUtf8(strPath.View())) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
        }
        out += ch;
    }
    return out + "\"";
}

int RunDot(const std::vector<std::string>& args) {
    const auto parsed = ParseArguments("dot", args, {});
    if (!parsed) {
        return kExitUsage; // the parser said why
    }
    if (parsed->operands.size() > 1) {
        std::fprintf(stderr, "kettrix dot: give at most one FILE; usage: kettrix dot [FILE]\n");
        return kExitUsage;
    }
    const auto loaded = LoadListFile(
        "dot", parsed->operands.empty() ? std::nullopt : std::optional(parsed->operands[0]));
    if (!loaded) {
        return kExitFailed;
    }
    const CHyperLinkList& list = *loaded->list;
    std::printf("digraph hyperlinks {\n    rankdir=LR;\n    node [shape=box];\n");
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        if (!pRecord->m_strPath.IsEmpty()) {
            std::printf("    %s;\n", DotString(pRecord->m_strPath).c_str());
        }
    }
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        for (int k = 0; k < pRecord->m_wUses.GetSize(); ++k) {
            std::printf("    %s -> %s;\n", DotString(pRecord->m_strPath).c_str(),
                        DotString(list.GetRecord(pRecord->m_wUses[k])->m_strPath).c_str());
        }
    }
    std::printf("}\n");
    return kExitOk;
}

const Command kDot{
    "dot", "print the links of the HyperLink list as a Graphviz graph",
    "usage: kettrix dot [FILE]\n\n"
    "Prints every module of a HyperLink file as a node and every link as an edge from the user\n"
    "to the library it uses, in Graphviz DOT (for example: kettrix dot | dot -Tsvg > links.svg).\n"
    "FILE is a DOS path or a host path; it defaults to HYPERLINK.HYP in the program directory.\n\n"
    "Exit status: 0 printed, 1 not found or rejected, 2 bad usage.",
    RunDot};

} // namespace
} // namespace kettrix::tool
