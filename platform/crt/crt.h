// The C run-time library's name-taking functions on DOS paths of the emulated machine.
// Streams opened here are ordinary C streams: fread, fseek, ferror, setvbuf and fclose apply.
#pragma once

#include <cstdio>

#include "platform/base/wintypes.h"

// mode as for fopen; "b" is implied, as every stream of the program is binary.
std::FILE* dos_fopen(LPCSTR path, LPCSTR mode);

// mode 0 tests existence (files and directories), 2 writability, 4 readability. 0 or -1.
int dos_access(LPCSTR path, int mode);
int dos_chdir(LPCSTR path); // may change another drive's current directory, not the drive
int dos_mkdir(LPCSTR path);
// Removes the name itself: a link goes, never the file it leads to.
int dos_remove(LPCSTR path);
// dos_remove for a plain file only: a link fails with EACCES and stays. For clearing up files
// found by their names.
int dos_removeplain(LPCSTR path);
// As on DOS, fails (errno EEXIST) when newPath exists: the name is taken atomically or not at all.
int dos_rename(LPCSTR oldPath, LPCSTR newPath);
// 1 when the path's last name is a link (a symbolic one, or a file with more than one name),
// 0 when it is not, -1 with errno when there is no such file or directory.
int dos_islink(LPCSTR path);
// Forces a directory's entries (names created, renamed or removed in it) onto the medium.
int dos_commitdir(LPCSTR path);
// The current directory of the current drive, for example "C:\KETTRIX\SAVE".
char* dos_getcwd(char* buffer, int size);
// The current directory of drive (1 for A:, 0 for the current drive).
char* dos_getdcwd(int drive, char* buffer, int size);

// The DOS environment of the machine (PATH from machine.ini), not the host's.
const char* dos_getenv(LPCSTR name);
// Looks for name in the current directory, then along the environment variable's directories;
// pathname receives the full path found, or an empty string.
void dos_searchenv(LPCSTR name, LPCSTR envVar, char* pathname);
// The same search without the current directory: the variable's directories alone.
void dos_searchenvdirs(LPCSTR name, LPCSTR envVar, char* pathname);
