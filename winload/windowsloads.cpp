// The knowledge of what Windows loads, learnt by the runs and read by the reports.
#include "winload/windowsloads.h"

#include "platform/drivescan.h"
#include "winload/loadsfile.h"

namespace kettrix::winload {

std::vector<std::string> WindowsLoads::Warnings() const {
    std::vector<std::string> warnings = other.Warnings();
    warnings.insert(warnings.end(), ini.warnings.begin(), ini.warnings.end());
    return warnings;
}

bool WindowsLoads::BootSupplies(const std::string& module) const {
    return ini.bootModules.contains(UpperPath(module));
}

WindowsLoadsLearning::WindowsLoadsLearning(const CRunDirs& dirs, Learning learning, bool bBeside)
    : m_strProgramDir(dirs.strProgramDir),
      m_search(dirs, LoadOtherFiles(dirs.strProgramDir), learning, bBeside) {
}

bool WindowsLoadsLearning::Save() {
    const OtherFiles found = m_search.Finish();
    // A run that found what WINLOADS.DAT holds leaves it as it is.
    return m_search.FoundKnown(found) || SaveOtherFiles(m_strProgramDir, found);
}

bool LearnWindowsLoads(const CRunDirs& dirs, Learning learning) {
    const kettrix::drivescan::RunScope scope;
    return WindowsLoadsLearning(dirs, learning, false).Save();
}

WindowsLoads KnowWindowsLoads(const CRunDirs& dirs) {
    WindowsLoads loads;
    if (auto saved = LoadOtherFiles(dirs.strProgramDir)) {
        loads.other = std::move(*saved);
        ResolveNames(dirs, loads.other);
    } else {
        const kettrix::drivescan::RunScope scope;
        loads.other = FindOtherNeFiles(dirs);
    }
    loads.ini = ReadIniLoads(dirs);
    return loads;
}

} // namespace kettrix::winload
