// kettrix machine: shows the emulated PC, its drives and its Windows setup.
#include <cstdio>

#include "platform/machine/machine.h"
#include "tools/kettrix/command.h"

namespace kettrix::tool {
namespace {

int RunMachine(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "kettrix machine: takes no arguments\n");
        return kExitUsage;
    }
    if (!BootMachine()) {
        return kExitFailed;
    }
    const auto& current = machine::Current();
    const auto& config = current.config();
    std::printf("machine  %s\n", (config.prefix / "machine.ini").c_str());
    for (int i = 0; i < 26; ++i) {
        if (const auto& drive = config.drives[static_cast<std::size_t>(i)]) {
            std::printf("  %c:  %-9s %s%s\n", 'A' + i,
                        std::string(machine::DriveKindName(drive->kind)).c_str(),
                        drive->host.c_str(), current.DriveRoot(i) ? "" : "  (folder missing)");
        }
    }
    std::printf("windows  %s\nsystem   %s\npath     %s\nprogram  %s\n", config.windowsDir.c_str(),
                config.systemDir.c_str(), config.path.c_str(), config.program.c_str());
    return kExitOk;
}

const Command kMachine{
    "machine", "show the emulated PC: drives, Windows and system directory",
    "usage: kettrix machine\n\nShows the drives of the emulated PC with their type "
    "and host folder, and its\nWindows directory, system directory, DOS PATH and "
    "program file name.",
    RunMachine};

} // namespace
} // namespace kettrix::tool
