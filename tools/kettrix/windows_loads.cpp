// The knowledge of what Windows loads, with its warnings on the terminal.
#include "tools/kettrix/windows_loads.h"

#include <cstdio>

#include "app/globals.h"
#include "tools/kettrix/ansi_text.h"

namespace kettrix::tool {

winload::WindowsLoads KnownWindowsLoads(const char* command) {
    const CRunDirs dirs{g_strProgramDir, g_strSystemDir, g_strWindowsDir};
    winload::WindowsLoads loads = winload::KnowWindowsLoads(dirs);
    for (const std::string& warning : loads.Warnings()) {
        std::fprintf(stderr, "kettrix %s: warning: %s\n", command, AnsiToUtf8(warning).c_str());
    }
    return loads;
}

} // namespace kettrix::tool
