// Graphviz's layout and renderers, or where the build has no Graphviz, which package to install.
#include "tools/kettrix/graph_render.h"

#include <cstdio>

#ifdef KETTRIX_GRAPHVIZ
#include <graphviz/gvc.h>
#endif

namespace kettrix::tool {

#ifdef KETTRIX_GRAPHVIZ

bool RenderGraph(const char* command, const std::string& dot, const std::string& format,
                 const std::string& out) {
    GVC_t* context = gvContext();
    Agraph_t* graph = agmemread(dot.c_str());
    bool done = false;
    if (!graph) {
        std::fprintf(stderr, "kettrix %s: Graphviz could not read the graph\n", command);
    } else if (gvLayout(context, graph, "dot") != 0) {
        std::fprintf(stderr, "kettrix %s: Graphviz could not lay out the graph\n", command);
    } else {
        done = gvRenderFilename(context, graph, format.c_str(), out.c_str()) == 0;
        if (!done) {
            std::fprintf(stderr, "kettrix %s: %s: cannot be written as %s\n", command, out.c_str(),
                         format.c_str());
        }
        gvFreeLayout(context, graph);
    }
    if (graph) {
        agclose(graph);
    }
    gvFreeContext(context);
    return done;
}

#else

bool RenderGraph(const char* command, const std::string& /*dot*/, const std::string& format,
                 const std::string& /*out*/) {
    std::fprintf(stderr,
                 "kettrix %s: --format %s needs Graphviz's library, which this build has not: "
                 "install the Debian package libgraphviz-dev and build again, or write the DOT "
                 "text and run `dot -T%s` on it\n",
                 command, format.c_str(), format.c_str());
    return false;
}

#endif

} // namespace kettrix::tool

#if defined(KETTRIX_GRAPHVIZ) && defined(__SANITIZE_ADDRESS__)
// Graphviz's text layout fills fontconfig's caches and its own plugin tables, which both keep
// for the life of the process: no leak of this program's, so the leak checker is told to pass
// over them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libgvc.so\n";
}
#endif
