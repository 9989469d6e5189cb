// Graphviz's layout and renderers, in a module of their own that the tool loads for a picture
// only (graph_render.cpp), so that no other command starts with Graphviz's six libraries.
#include <graphviz/gvc.h>

#include <cstdio>
#include <string>

// The module's entry, found by name: lays out the DOT text and writes it as format to out; false,
// with the reason on standard error after "kettrix <command>: ", when it cannot.
extern "C" bool KettrixDrawGraph(const char* command, const std::string& dot,
                                 const std::string& format, const std::string& out) {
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
