// The drive loop of the rebuild and the update: C: to Z:, scanning the local fixed disks that
// FGUTIL reports.
#pragma once

#include <functional>

#include "platform/kernel/wintypes.h"

// Called with "X:\*.*" for each fixed disk; FALSE ends the loop. beforeDrive runs for every
// drive number, scanned or not.
BOOL ScanFixedDrives(const std::function<void()>& beforeDrive,
                     const std::function<BOOL(LPCSTR pszPattern)>& scanDrive);
