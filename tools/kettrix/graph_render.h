// Drawing a DOT graph as a picture, through Graphviz's library where the build has it.
#pragma once

#include <string>

namespace kettrix::tool {

// Lays out the DOT text and writes it as format ("svg" or "png") to the host file out; false,
// with the reason on standard error after "kettrix <command>: ", when it cannot.
bool RenderGraph(const char* command, const std::string& dot, const std::string& format,
                 const std::string& out);

} // namespace kettrix::tool
