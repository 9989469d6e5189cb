// The knowledge of what Windows loads, with its warnings on the terminal.
#include "tools/kettrix/windows_loads.h"

#include <cstdio>

#include "tools/kettrix/ansi_text.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {

winload::WindowsLoads KnownWindowsLoads(const char* command) {
    winload::WindowsLoads loads = winload::KnowWindowsLoads(ProgramDirs());
    for (const std::string& warning : loads.Warnings()) {
        std::fprintf(stderr, "kettrix %s: warning: %s\n", command, AnsiToUtf8(warning).c_str());
    }
    return loads;
}

} // namespace kettrix::tool
