// What Windows loads, for the reports: the knowledge of the program's directories with its
// warnings on standard error.
#pragma once

#include "winload/windowsloads.h"

namespace kettrix::tool {

// Once the program started (Start::Program): reads WINLOADS.DAT (or walks when it is not there) and
// the INI files, and prints each warning, naming its file.
winload::WindowsLoads KnownWindowsLoads(const char* command);

} // namespace kettrix::tool
