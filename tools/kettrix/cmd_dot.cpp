// kettrix dot: the links of a HyperLink list as a Graphviz graph, user -> library; all of it, or
// one module and its neighbourhood; as DOT text or drawn as SVG or PNG.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/file_arg.h"
#include "tools/kettrix/graph_render.h"
#include "tools/kettrix/list_file.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {
namespace {

// A DOT string: quotes and backslashes (every DOS path has them) escaped.
std::string DotString(const CString& path) {
    // Scanning works byte by byte on the UTF-8 text: the bytes of a multi-byte character are all
    // 0x80 or above, so none is mistaken for a quote or backslash. C:\A.DLL comes out as
    // "C:\\A.DLL", outer quotes included.
    std::string out = "\"";
    for (char ch : AnsiToUtf8(path.View())) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
        }
        out += ch;
    }
    return out + "\"";
}

// The records within depth links of start, both ways (users and libraries); every module when
// start is negative.
std::vector<bool> Shown(const CHyperLinkList& list, int start, int depth) {
    const int records = list.m_arRecords.GetSize();
    // A negative start fills the vector with true at once; otherwise it begins all false and the
    // walk below marks what it reaches.
    std::vector<bool> shown(static_cast<std::size_t>(records), start < 0);
    if (start < 0) {
        return shown;
    }
    // Breadth-first walk: ring holds the records first reached at the current distance, at the
    // beginning just start itself. With depth 0 the loop does not run and start alone is shown.
    std::vector<int> ring = {start};
    shown[static_cast<std::size_t>(start)] = true;
    // An empty ring means nothing new was reached, so a depth of 9999 on a small group of modules
    // stops as soon as the group is exhausted.
    for (int step = 0; step < depth && !ring.empty(); ++step) {
        std::vector<int> next;
        for (int i : ring) {
            const CHyperLinkData* record = list.GetRecord(i);
            // Both directions are followed at each step, not just at the first. If A and B both
            // use L, a walk from A reaches L at depth 1 and B, through L's users, at depth 2.
            for (const CWordArray* links : {&record->m_wUses, &record->m_wUsedBy}) {
                for (int k = 0; k < links->GetSize(); ++k) {
                    const int other = (*links)[k];
                    // A record is marked when it is first reached, not when it is expanded, so it
                    // enters a ring once and modules that use each other in a circle do not loop.
                    if (!shown[static_cast<std::size_t>(other)]) {
                        shown[static_cast<std::size_t>(other)] = true;
                        next.push_back(other);
                    }
                }
            }
        }
        ring = std::move(next);
    }
    return shown;
}

// Nodes are written before edges so that a shown module without links still appears. Edges are
// taken from m_wUses alone, which makes them point from user to library; adding m_wUsedBy would
// draw the same link a second time. The vector shown needs one entry for each record of the list.
std::string DotText(const CHyperLinkList& list, const std::vector<bool>& shown) {
    std::string text = "digraph hyperlinks {\n    rankdir=LR;\n    node [shape=box];\n";
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* record = list.GetRecord(i);
        // A record with an empty path is a free slot; without this test it would become a node
        // with an empty name.
        if (shown[static_cast<std::size_t>(i)] && !record->m_strPath.IsEmpty()) {
            text += "    " + DotString(record->m_strPath) + ";\n";
        }
    }
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* record = list.GetRecord(i);
        for (int k = 0; k < record->m_wUses.GetSize() && shown[static_cast<std::size_t>(i)]; ++k) {
            // Both ends must be shown, because Graphviz creates a node for a name that appears in
            // an edge alone. For a chain A -> B -> C -> D drawn from B at depth 1, A, B and C are
            // shown and the edge C -> D is left out.
            if (shown[record->m_wUses[k]]) {
                text += "    " + DotString(record->m_strPath) + " -> " +
                        DotString(list.GetRecord(record->m_wUses[k])->m_strPath) + ";\n";
            }
        }
    }
    return text + "}\n";
}

// A null out selects standard output; otherwise it names the host file, which is replaced if it
// exists.
bool WriteText(const std::string& text, const std::string* out) {
    if (!out) {
        std::fputs(text.c_str(), stdout);
        return true;
    }
    std::ofstream file(*out, std::ios::binary | std::ios::trunc);
    file << text;
    // The stream keeps its error state, so this one test after the flush covers a failed open, a
    // failed write and a full disk.
    if (!file.flush()) {
        std::fprintf(stderr, "kettrix dot: %s: cannot be written\n", out->c_str());
        return false;
    }
    return true;
}

// The depth of --depth: a number from 0; none, with the reason, for anything else.
std::optional<int> DepthOf(const std::string* text) {
    // Without --depth the walk goes one link far: the module, its direct users and its direct
    // libraries.
    if (!text) {
        return 1;
    }
    // Four digits at most keep the value within 0 to 9999, so std::stoi below cannot overflow and
    // throw. The digit test also turns down signs and blanks, such as -1 or +2, which std::stoi
    // would accept.
    if (text->empty() || text->size() > 4 ||
        text->find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "kettrix dot: --depth takes a number of links, not '%s'\n",
                     text->c_str());
        return std::nullopt;
    }
    return std::stoi(*text);
}

// The argument checks come before the session is opened, so wrong usage ends with its own exit
// status and message without a list being loaded.
int RunDot(const Arguments& args) {
    const std::string* format = args.Value("--format");
    const std::string* out = args.Value("-o");
    const std::string* module = args.Value("--module");
    if (format && *format != "dot" && *format != "svg" && *format != "png") {
        std::fprintf(stderr, "kettrix dot: --format is dot, svg or png, not '%s'\n",
                     format->c_str());
        return kExitUsage;
    }
    if (args.Value("--depth") && !module) {
        std::fprintf(stderr, "kettrix dot: --depth needs --module MODULE\n");
        return kExitUsage;
    }
    // True only when format is set, and the next check then demands out as well; the dereferences
    // of both in the RenderGraph call rely on this.
    const bool picture = format && *format != "dot";
    if (picture && !out) {
        std::fprintf(stderr, "kettrix dot: --format %s needs -o FILE\n", format->c_str());
        return kExitUsage;
    }
    // This also runs without --module and then yields 1, which Shown ignores because start stays
    // negative.
    const auto depth = DepthOf(args.Value("--depth"));
    if (!depth) {
        return kExitUsage;
    }
    const auto session = Session::Open("dot", Start::Machine, ListUse::Read, args.Operand(0));
    if (!session) {
        return kExitFailed;
    }
    const CHyperLinkList& list = session->List();
    int start = -1;
    if (module) {
        const auto dosPath = DosPathOf("dot", *module);
        start = dosPath ? FindRecord(list, *dosPath) : -1;
        // A failed lookup has to end here: -1 is also the value that means the whole list, so
        // going on would draw every module instead of reporting the absent one.
        if (start < 0) {
            if (dosPath) {
                std::fprintf(stderr, "kettrix dot: %s is not in the list\n", dosPath->c_str());
            }
            return kExitFailed;
        }
    }
    // The DOT text is the same for all formats; a picture is drawn from exactly what the dot
    // format would print.
    const std::string text = DotText(list, Shown(list, start, *depth));
    const bool written = picture ? RenderGraph("dot", text, *format, *out) : WriteText(text, out);
    return written ? kExitOk : kExitFailed;
}

// The last braces give the switches without a value (none), the options that take one, and the
// operands, here at most one FILE. The option names must match the strings RunDot asks for.
const Command kDot{
    "dot",
    "print or draw the links of the HyperLink list as a Graphviz graph",
    "usage: kettrix dot [FILE] [--module MODULE [--depth N]] [--format dot|svg|png] [-o OUT]\n\n"
    "Prints every module of a HyperLink file as a node and every link as an edge from the user\n"
    "to the library it uses, in Graphviz DOT. FILE is a DOS path or a host path; it defaults to\n"
    "HYPERLINK.HYP in the program directory.\n\n"
    "  --module MODULE  only MODULE (a DOS or host path) and the modules within N links of it,\n"
    "                   users and libraries: a picture a person can read\n"
    "  --depth N        the number of links for --module (default 1)\n"
    "  --format FORMAT  dot (the default), or svg or png drawn through Graphviz's library\n"
    "                   (Debian libgraphviz-dev at build time); svg and png need -o\n"
    "  -o OUT           the host file to write instead of standard output\n\n"
    "Example: kettrix dot --module 'C:\\WINDOWS\\SYSTEM\\MEDIEN.DLL' --format svg -o medien.svg\n\n"
    "Exit status: 0 written, 1 not found, rejected, not in the list or not drawn, 2 bad usage.",
    {{}, {"--module", "--depth", "--format", "-o"}, {0, 1, {"FILE"}}},
    RunDot};

} // namespace
} // namespace kettrix::tool
