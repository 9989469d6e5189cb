// kettrix machine: shows the emulated PC, its drives and its Windows setup.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/machine/machine.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/json_out.h"
#include "tools/kettrix/machine_gaps.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {
namespace {

// The same facts as the table, for scripts.
void PrintMachineJson() {
    const auto& current = machine::Current();
    const auto& config = current.config();
    auto drives = nlohmann::ordered_json::array();
    // The index stands for the letter, 0 for A up to 25 for Z, so drive C is entry 2. Letters
    // without a drive are skipped and do not appear as empty entries.
    for (int i = 0; i < 26; ++i) {
        const auto& drive = config.drives[static_cast<std::size_t>(i)];
        if (!drive) {
            continue;
        }
        // The letter is wrapped in a string because the JSON library stores a plain char as a
        // number: C would be printed as 67.
        nlohmann::ordered_json entry = {{"letter", std::string(1, static_cast<char>('A' + i))},
                                        {"kind", std::string(machine::DriveKindName(drive->kind))},
                                        {"host", drive->host.string()},
                                        {"image", drive->image}};
        // An image drive has no root folder to check, so the field is left out for it rather than
        // set to false; scripts have to expect its absence.
        if (!drive->image) {
            entry["folder_missing"] = !current.DriveRoot(i);
        }
        drives.push_back(std::move(entry));
    }
    PrintJson({{"machine", (config.prefix / "machine.ini").string()},
               {"drives", drives},
               {"windows", config.windowsDir},
               {"system", config.systemDir},
               {"path", config.path},
               {"program", config.program}});
}

int RunMachine(const Arguments& args) {
    // The session is only tested and not kept; the code below reaches the opened machine through
    // machine::Current(), so this has to come first.
    if (!Session::Open("machine", Start::Machine)) {
        return kExitFailed;
    }
    // Called before the choice of format, so it runs for the JSON form as well as for the table.
    WarnMachineGaps("machine", true);
    if (args.Has("--json")) {
        PrintMachineJson();
        return kExitOk;
    }
    const auto& current = machine::Current();
    const auto& config = current.config();
    std::printf("machine  %s\n", (config.prefix / "machine.ini").c_str());
    for (int i = 0; i < 26; ++i) {
        const auto& drive = config.drives[static_cast<std::size_t>(i)];
        if (!drive) {
            continue;
        }
        const std::string kind(machine::DriveKindName(drive->kind));
        // A folder drive is finished with one line. The store is asked for a description only
        // further down, where the drive is known to be an image.
        if (!drive->image) {
            std::printf("  %c:  %-9s %s%s\n", 'A' + i, kind.c_str(), drive->host.c_str(),
                        current.DriveRoot(i) ? "" : "  (folder missing)");
            continue;
        }
        const auto shape = current.Store(i)->Describe();
        std::printf("  %c:  %-9s image:%s", 'A' + i, kind.c_str(), drive->host.c_str());
        // Zero means that no partition was chosen and nothing is added; partition 1 of disk.img is
        // shown as image:disk.img#1.
        if (drive->partition) {
            std::printf("#%d", drive->partition);
        }
        std::printf("\n");
        // The partition text and its separator are printed together or not at all, and an image
        // without a label shows (none). The size is made a double before the division to keep the
        // fraction: 1474560 bytes give 1.4 MB.
        std::printf("       %s%s%s, %.1f MB, label %s, read-only\n", shape.format.c_str(),
                    shape.partition.empty() ? "" : ", partition ", shape.partition.c_str(),
                    static_cast<double>(shape.size) / (1024 * 1024),
                    shape.label.empty() ? "(none)" : shape.label.c_str());
    }
    std::printf("windows  %s\nsystem   %s\npath     %s\nprogram  %s\n", config.windowsDir.c_str(),
                config.systemDir.c_str(), config.path.c_str(), config.program.c_str());
    return kExitOk;
}

// The switch --json is all this command takes: there are no options with a value and no operands.
const Command kMachine{
    "machine",
    "show the emulated PC: drives, Windows and system directory",
    "usage: kettrix machine [--json]\n\nShows the drives of the emulated PC with their type "
    "and host folder or image\n(with its format, partition, size and label), and its "
    "Windows directory, system\ndirectory, DOS PATH and program file name.\n\n"
    "  --json   print {\"machine\", \"drives\": [{\"letter\", \"kind\", \"host\", \"image\",\n"
    "           \"folder_missing\"}...], \"windows\", \"system\", \"path\", \"program\"}",
    {{"--json"}, {}, {}},
    RunMachine};

} // namespace
} // namespace kettrix::tool
