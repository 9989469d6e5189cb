// The files that SYSTEM.INI and WIN.INI in the Windows directory name, and the module names that
// boot supplies: KERNEL, USER, GDI and the module of each NE file that [boot] names.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/runhost.h"

namespace kettrix::winload {

// One file named by an INI entry: SYSTEM.INI [boot] drivers, for instance.
struct IniName {
    std::string iniFile; // the INI file's DOS path
    std::string section; // upper case, as "boot"'s [BOOT]
    std::string key;
    int lineNumber = 0;
    std::string written;  // the file name as the entry gives it
    std::string resolved; // upper-case DOS path; empty when found nowhere
};

struct IniLoads {
    std::vector<IniName> names;
    std::set<std::string> bootModules; // upper-case module names
    std::vector<std::string> warnings;
};

// Reads both files of strWindowsDir and resolves what they name: a bare name in the system
// directory, the Windows directory, then on PATH; a name with a path as written.
IniLoads ReadIniLoads(const CRunDirs& dirs);

} // namespace kettrix::winload
