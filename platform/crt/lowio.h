// The run time's low-level files on DOS paths: numbered handles, unbuffered reads and writes.
// Every handle is untranslated (binary), as every stream of the program is.
#pragma once

#include "platform/kernel/wintypes.h"

constexpr int _O_RDONLY = 0x0000;
constexpr int _O_RDWR = 0x0002;
constexpr int _O_CREAT = 0x0100;
constexpr int _O_TRUNC = 0x0200;
constexpr int _O_BINARY = 0x8000;
constexpr int _S_IREAD = 0x0100;
constexpr int _S_IWRITE = 0x0080;

// A handle, or -1. A file created without _S_IWRITE in pmode is read-only.
int dos_open(LPCSTR path, int oflag, int pmode = _S_IREAD | _S_IWRITE);
int dos_read(int handle, void* buffer, unsigned count);        // bytes read, 0 at the end, -1
int dos_write(int handle, const void* buffer, unsigned count); // bytes written, -1
int dos_close(int handle);                                     // 0 or -1
