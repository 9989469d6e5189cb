// The run time's low-level files on DOS paths: numbered handles, unbuffered reads and writes.
// Every handle is untranslated (binary), as every stream of the program is.
#pragma once

#include "platform/base/wintypes.h"

constexpr int _O_RDONLY = 0x0000;
constexpr int _O_RDWR = 0x0002;
constexpr int _O_CREAT = 0x0100;
constexpr int _O_TRUNC = 0x0200;
constexpr int _O_EXCL = 0x0400;
constexpr int _O_BINARY = 0x8000;
constexpr int _S_IREAD = 0x0100;
constexpr int _S_IWRITE = 0x0080;

// The modes of dos_locking.
constexpr int _LK_UNLCK = 0; // releases a region locked before
constexpr int _LK_LOCK = 1;  // locks, retrying for a few seconds while another process holds it
constexpr int _LK_NBLCK = 2; // locks, or fails at once

// A handle, or -1. A file created without _S_IWRITE in pmode is read-only. With _O_CREAT and
// _O_EXCL the file must not exist yet (errno EEXIST); no file is ever created through a link.
int dos_open(LPCSTR path, int oflag, int pmode = _S_IREAD | _S_IWRITE);
int dos_read(int handle, void* buffer, unsigned count);        // bytes read, 0 at the end, -1
int dos_write(int handle, const void* buffer, unsigned count); // bytes written, -1
int dos_close(int handle);                                     // 0 or -1
long dos_filelength(int handle);                               // bytes, or -1
// Forces what was written through the handle onto the medium (DOS's commit call). 0 or -1.
int dos_commit(int handle);
// Locks or unlocks count bytes from the handle's position for this process, against every other
// process. A lock never outlives the handle or the process that holds it. 0, or -1 with errno
// EACCES when another process holds the region (any other errno: the file system's own, such as
// ENOLCK where it keeps no locks).
int dos_locking(int handle, int mode, long count);
