// kettrix why: the chain of links by which one module of the HyperLink list comes to use
// another.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/file_arg.h"
#include "tools/kettrix/json_out.h"
#include "tools/kettrix/list_file.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {
namespace {

// The shortest chain of uses links from one record to another, both ends included; empty when
// there is none.
std::vector<int> ShortestChain(const CHyperLinkList& list, int from, int to) {
    // For each record, the record from which it was first reached, or -1 while unreached; this
    // also serves as the visited mark. Both from and to must be valid record numbers, as they
    // index it unchecked.
    std::vector<int> previous(static_cast<std::size_t>(list.m_arRecords.GetSize()), -1);
    std::deque<int> queue{from};
    // The start is its own predecessor, so a cycle of links cannot queue it again. If from equals
    // to, the search loop does not run and the chain is that single record.
    previous[static_cast<std::size_t>(from)] = from;
    // Breadth first: records leave the queue in order of distance, so the first way found to a
    // record has the fewest links. Say 0 uses 1 and 2, 1 uses 3, and both 2 and 3 use 4. Taking 0,
    // 1 and 2 in turn sets previous[4] to 2, and the chain is 0, 2, 4.
    while (!queue.empty() && previous[static_cast<std::size_t>(to)] < 0) {
        const int i = queue.front();
        queue.pop_front();
        const CWordArray& uses = list.GetRecord(i)->m_wUses;
        for (int k = 0; k < uses.GetSize(); ++k) {
            const std::size_t j = uses[k];
            // A link number beyond the last record is ignored, as it would index past the end. A
            // record already reached keeps its first predecessor, so the order of m_wUses decides
            // between chains of equal length.
            if (j < previous.size() && previous[j] < 0) {
                previous[j] = i;
                queue.push_back(static_cast<int>(j));
            }
        }
    }
    std::vector<int> chain;
    if (previous[static_cast<std::size_t>(to)] < 0) {
        return chain;
    }
    // The predecessors lead backwards from the target, hence the reversal below. The walk must
    // stop at from, which points to itself and would keep the loop going forever.
    for (int i = to; i != from; i = previous[static_cast<std::size_t>(i)]) {
        chain.push_back(i);
    }
    chain.push_back(from);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

int RunWhy(const Arguments& args) {
    const auto session = Session::Open("why", Start::Machine, ListUse::Read);
    if (!session) {
        return kExitFailed;
    }
    const CHyperLinkList& list = session->List();
    // Position 0 is the module and 1 the library, in operand order; the syntax below demands
    // exactly two operands. Swapping them asks about the opposite direction, since only uses links
    // are followed.
    int ends[2] = {};
    for (std::size_t k = 0; k < 2; ++k) {
        const auto dosPath = DosPathOf("why", args.operands[k]);
        if (!dosPath) {
            return kExitFailed;
        }
        ends[k] = FindRecord(list, *dosPath);
        if (ends[k] < 0) {
            std::fprintf(stderr, "kettrix why: %s is not in the list\n", dosPath->c_str());
            return kExitFailed;
        }
    }
    const std::vector<int> chain = ShortestChain(list, ends[0], ends[1]);
    std::vector<std::string> paths;
    for (const int i : chain) {
        paths.push_back(AnsiToUtf8(list.GetPath(i).View()));
    }
    const std::string module = AnsiToUtf8(list.GetPath(ends[0]).View());
    const std::string library = AnsiToUtf8(list.GetPath(ends[1]).View());
    if (args.Has("--json")) {
        // A missing chain is written as null, not as an empty array. Both branches are wrapped in
        // ordered_json because the conditional needs one common type.
        PrintJson({{"module", module},
                   {"library", library},
                   {"chain", chain.empty() ? nlohmann::ordered_json(nullptr)
                                           : nlohmann::ordered_json(paths)}});
    } else if (chain.empty()) {
        std::printf("none: %s does not come to use %s\n", module.c_str(), library.c_str());
    } else {
        // The first path stands alone and each later one follows "  uses ", so every line names
        // what the line above it uses.
        for (std::size_t k = 0; k < paths.size(); ++k) {
            std::printf("%s%s\n", k ? "  uses " : "", paths[k].c_str());
        }
    }
    // No chain gives the same exit code as a failure, but only after "none" or a null chain has
    // been printed.
    return chain.empty() ? kExitFailed : kExitOk;
}

const Command kWhy{
    "why",
    "show the chain of links by which a module comes to use a library",
    "usage: kettrix why [--json] MODULE LIBRARY\n\n"
    "Follows the uses links of HYPERLINK.HYP from MODULE and prints the shortest chain that\n"
    "reaches LIBRARY, one module a line, or \"none\" when MODULE does not come to use it.\n"
    "MODULE and LIBRARY are DOS paths in any letter case, or host files on a drive.\n\n"
    "  --json   print {\"module\", \"library\", \"chain\": [paths] or null}\n\n"
    "Exit status: 0 a chain was found, 1 none, or a path is not in the list, or HYPERLINK.HYP\n"
    "not found or rejected; 2 usage error.",
    {{"--json"}, {}, {2, 2, {"MODULE", "LIBRARY"}}},
    RunWhy};

} // namespace
} // namespace kettrix::tool
