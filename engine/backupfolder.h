// The program's backup folder SAVE beside the list: the copies of deleted modules, no part of
// the installation. The walk does not enter it and no name resolves into it, so that a deleted
// library shows as missing rather than as provided by its own backup.
#pragma once

#include <string>
#include <string_view>

#include "engine/runhost.h"

// "C:\KETTRIX\SAVE" as the machine spells it (no backslash at the end); empty when the program
// directory is no path of the machine.
std::string BackupFolderOf(const CRunDirs& dirs);
// Whether the folder (a backslash at its end or not) is the backup folder, and whether a file
// lies in it; both false for an empty strBackupDir.
bool IsBackupFolder(std::string_view strBackupDir, std::string_view strFolder);
bool LiesInBackupFolder(std::string_view strBackupDir, std::string_view strPath);
