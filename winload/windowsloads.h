// Everything Windows loads beside the list's own links, as the reports need it: the NE files of
// other extensions (from WINLOADS.DAT), the INI files' names and the boot modules (read now:
// two small files and a few headers).
#pragma once

#include <string>
#include <vector>

#include "engine/runhost.h"
#include "winload/iniloads.h"
#include "winload/otherfiles.h"

namespace kettrix::winload {

struct WindowsLoads {
    OtherFiles other;
    IniLoads ini;

    std::vector<std::string> Warnings() const;
    // Whether boot supplies the module name (any letter case).
    bool BootSupplies(const std::string& module) const;
};

// The walk of the rebuild and the update: finds the NE files of other extensions and keeps them
// in WINLOADS.DAT; false when the file could not be written.
bool LearnWindowsLoads(const CRunDirs& dirs);
// What the reports use: WINLOADS.DAT, or a walk now when it is not there or damaged.
WindowsLoads KnowWindowsLoads(const CRunDirs& dirs);

} // namespace kettrix::winload
