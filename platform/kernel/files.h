// File access by DOS path: OpenFile and the _l* functions of the kernel.
#pragma once

#include "platform/kernel/wintypes.h"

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
HFILE _lopen(LPCSTR lpPathName, int iReadWrite);
HFILE _lcreat(LPCSTR lpPathName, int iAttribute);
UINT _lread(HFILE hFile, void* lpBuffer, UINT uBytes); // HFILE_ERROR as UINT on failure
UINT _lwrite(HFILE hFile, const void* lpBuffer, UINT uBytes);
LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin); // -1 on failure
HFILE _lclose(HFILE hFile);                           // 0, or HFILE_ERROR for a bad handle

// Forces what was written to the medium; the platform's counterpart of DOS's commit call.
BOOL CommitFile(HFILE hFile);
