// The knowledge of what Windows loads, learnt by the runs and read by the reports.
#include "winload/windowsloads.h"

#include "platform/machine/store.h"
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

bool LearnWindowsLoads(const CRunDirs& dirs, Learning learning) {
    const std::optional<OtherFiles> known =
        learning == Learning::Update ? LoadOtherFiles(dirs.strProgramDir) : std::nullopt;
    const kettrix::machine::RunScope scope;
    return SaveOtherFiles(dirs.strProgramDir, FindOtherNeFiles(dirs, known ? &*known : nullptr));
}

WindowsLoads KnowWindowsLoads(const CRunDirs& dirs) {
    WindowsLoads loads;
    if (auto saved = LoadOtherFiles(dirs.strProgramDir)) {
        loads.other = std::move(*saved);
        ResolveNames(dirs, loads.other);
    } else {
        const kettrix::machine::RunScope scope;
        loads.other = FindOtherNeFiles(dirs, nullptr);
    }
    loads.ini = ReadIniLoads(dirs);
    return loads;
}

} // namespace kettrix::winload
