// The drive loop of the rebuild and the update: C: to Z:, scanning the local fixed disks that
// FGUTIL reports.
#pragma once

#include <functional>
#include <string>

#include "engine/runhost.h"
#include "platform/win16.h"

// Called with "X:\*.*" for each fixed disk; FALSE ends the loop. beforeDrive runs for every
// drive number, scanned or not. The letters of the fixed disks of the machine that could not
// be read (folder missing, root not listable) go to unread: the scan saw none of their files,
// which says nothing about whether they are still there.
BOOL ScanFixedDrives(const std::function<void()>& beforeDrive,
                     const std::function<BOOL(LPCSTR pszPattern)>& scanDrive, std::string& unread);

// The runs' walk: ScanFixedDrives, telling the folder files hook of this thread (if any) that a
// walk begins, and that it went over every drive when it did and no cancel request came.
BOOL WalkFixedDrives(const CRunHost& host, const std::function<void()>& beforeDrive,
                     const std::function<BOOL(LPCSTR pszPattern)>& scanDrive, std::string& unread);
