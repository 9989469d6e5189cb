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
// in WINLOADS.DAT. Made in the run's scope (see drivescan::RunScope) it reads no folder the run
// lists again; with bBeside, it rides the run's folder tasks (see OtherFilesSearch), and is
// dropped when the run does not complete.
class WindowsLoadsLearning {
public:
    WindowsLoadsLearning(const CRunDirs& dirs, Learning learning, bool bBeside);
    // Finishes the search and writes WINLOADS.DAT; false when it could not be written.
    bool Save();

private:
    const CString m_strProgramDir;
    OtherFilesSearch m_search;
};

// The walk after a run, on this thread, in a run scope of its own.
bool LearnWindowsLoads(const CRunDirs& dirs, Learning learning);
// What the reports use: WINLOADS.DAT, or a walk now when it is not there or damaged.
WindowsLoads KnowWindowsLoads(const CRunDirs& dirs);

} // namespace kettrix::winload
