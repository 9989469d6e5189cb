// File access by DOS path: OpenFile and the _l* functions of the kernel.
#pragma once

#include "platform/base/wintypes.h"

constexpr HFILE HFILE_ERROR = -1;

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_PROMPT = 0x2000;
constexpr UINT OF_EXIST = 0x4000;

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    BYTE reserved[4];
    char szPathName[128];
};

// Opens, creates, tests or deletes the file at a DOS path. The full DOS path ends up in
// szPathName; on failure nErrCode holds the DOS error (2 file not found, 3 path not found,
// 5 access denied).
HFILE OpenFile(LPCSTR lpFileName, OFSTRUCT* lpReOpenBuff, UINT wStyle);
UINT _lread(HFILE hFile, void* lpBuffer, UINT uBytes); // HFILE_ERROR as UINT on failure
UINT _lwrite(HFILE hFile, const void* lpBuffer, UINT uBytes);
LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin); // -1 on failure
HFILE _lclose(HFILE hFile);                           // 0, or HFILE_ERROR for a bad handle

// Forces what was written to the medium; the platform's counterpart of DOS's commit call.
BOOL CommitFile(HFILE hFile);

// DOS error codes.
constexpr WORD ERROR_ACCESS_DENIED = 5;
constexpr WORD ERROR_WRITE_PROTECT = 19;
constexpr WORD ERROR_WRITE_FAULT = 29;
constexpr WORD ERROR_HANDLE_DISK_FULL = 39;
constexpr WORD ERROR_FILE_EXISTS = 80;
// The name is a link (symbolic, or a second name of a file), which is never written through.
constexpr WORD ERROR_CANT_RESOLVE_FILENAME = 1921;

// Creates and opens for reading and writing a file that must not exist yet, never through a
// link: DOS's "create new file". On failure nErrCode is ERROR_FILE_EXISTS or another DOS error.
HFILE CreateNewFile(LPCSTR lpFileName, OFSTRUCT* lpReOpenBuff);

// Puts a complete new file in the place of an existing one in one step: the new file takes the
// replaced file's permissions, and the folder's entries are on the medium when it returns.
// A read-only file is not replaced. 0, or the DOS error (2, 3, 5).
UINT ReplaceFile(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName);

// What tells one version of a file from another: a replaced or rewritten file has a new stamp.
struct FILESTAMP {
    std::uint64_t qwVolume = 0;
    std::uint64_t qwFileIndex = 0;
    std::uint64_t qwSize = 0;
    std::int64_t qwLastWrite = 0; // nanoseconds
    bool operator==(const FILESTAMP&) const = default;
};
// The stamp of an open file; FALSE for a bad handle.
BOOL GetFileStamp(HFILE hFile, FILESTAMP* lpStamp);
// The stamp of the file a path names, as its drive keeps it (a file of a disk image opens as a
// new copy each time, so only this stamp stays the same there); FALSE when there is no file.
BOOL GetPathStamp(LPCSTR lpFileName, FILESTAMP* lpStamp);
