// The backup folder, named as the machine names folders, so that the walk's paths and the
// current directory compare with it as they are.
#include "engine/backupfolder.h"

#include <strings.h>

#include "platform/drivescan.h"

std::string BackupFolderOf(const CRunDirs& dirs) {
    return kettrix::drivescan::CanonicalPath(std::string(dirs.strProgramDir.View()) + "SAVE")
        .value_or(std::string());
}

bool IsBackupFolder(std::string_view strBackupDir, std::string_view strFolder) {
    if (!strFolder.empty() && strFolder.back() == '\\') {
        strFolder.remove_suffix(1);
    }
    return !strBackupDir.empty() && strFolder.size() == strBackupDir.size() &&
           strncasecmp(strFolder.data(), strBackupDir.data(), strFolder.size()) == 0;
}

bool LiesInBackupFolder(std::string_view strBackupDir, std::string_view strPath) {
    const std::size_t nSlash = strPath.rfind('\\');
    return nSlash != std::string_view::npos &&
           IsBackupFolder(strBackupDir, strPath.substr(0, nSlash));
}
