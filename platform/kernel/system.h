// What the kernel tells about the machine: drive types, Windows directories, the module file name.
#pragma once

#include "platform/base/wintypes.h"

constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;

// drive: 0 for A: up to 25 for Z:. 0 when the drive does not exist.
UINT GetDriveType(int nDrive);
UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);
UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize);
// The running program's DOS file name (the machine's "program" entry).
int GetModuleFileName(void* hModule, LPSTR lpFilename, int nSize);
