// Drawing through the Graphviz module, loaded beside the platform library on first use; or where
// the build has no Graphviz, which package to install.
#include "tools/kettrix/graph_render.h"

#include <cstdio>

#ifdef KETTRIX_GRAPHVIZ
#include "platform/machine/besidelibrary.h"
#endif

namespace kettrix::tool {

#ifdef KETTRIX_GRAPHVIZ

bool RenderGraph(const char* command, const std::string& dot, const std::string& format,
                 const std::string& out) {
    using Draw = bool (*)(const char*, const std::string&, const std::string&, const std::string&);
    static std::string error;
    static const auto draw = reinterpret_cast<Draw>(
        machine::LoadBesideSymbol(KETTRIX_GRAPH_MODULE, "KettrixDrawGraph", error));
    if (!draw) {
        std::fprintf(stderr,
                     "kettrix %s: --format %s needs the drawing module, which cannot be loaded: "
                     "%s; write the DOT text and run `dot -T%s` on it\n",
                     command, format.c_str(), error.c_str(), format.c_str());
        return false;
    }
    return draw(command, dot, format, out);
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
