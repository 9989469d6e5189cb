// The NE module reader: the in-memory copy of a module's headers and name tables.
#pragma once

#include "module/ne_format.h"
#include "platform/win16.h"

class NeByteSource;

// One entry of a name list; its text lives in the same block, right after the entry.
struct NeNameEntry {
    NeNameEntry* pNext;
    WORD wOrdinal; // 0 for an imported module name
    LPSTR pszText; // the bytes as stored, NUL-terminated
};

// One resource entry: the fields as read, with the name text in the place of the handle.
struct NeResourceName {
    WORD wOffset;
    WORD wLength;
    WORD wFlags;
    WORD wID;
    LPSTR pszName; // null for an integer ID
    WORD wUsage;
};

// One resource type with its resource entries.
struct NeResourceType {
    WORD wTypeID;
    WORD wCount;
    DWORD dwReserved;
    LPSTR pszTypeName;          // null for an integer type ID
    NeResourceName* pResources; // wCount entries
    NeResourceType* pNext;
};

struct NeModuleInfo {
    LPSTR pszFileName;
    BYTE abDosHeader[NE_DOS_HEADER_SIZE];
    BYTE abNeHeader[NE_HEADER_SIZE]; // all zero for a plain DOS program
    BYTE* pEntryTable;
    BYTE* pSegmentTable; // null without segments
    WORD wResourceAlignShift;
    NeResourceType* pResourceTypes;
    NeNameEntry* pResidentNames;
    NeNameEntry* pImportedNames;
    NeNameEntry* pNonResidentNames;
};

// Status values of the readers' steps; the public readers turn every negative one into null.
constexpr int NE_READ_COMPLETE = 1;
constexpr int NE_STEP_DONE = 0;
constexpr int NE_ERROR_OPEN = -1;
constexpr int NE_ERROR_SIGNATURE = -2;
constexpr int NE_ERROR_SHORT_READ = -3;
constexpr int NE_ERROR_NO_MEMORY = -4;

// How the calling thread's last read ended: NE_READ_COMPLETE, or the error that gave no result
// with the file offset of the seek or read that failed (0 when the file was not opened) and,
// for NE_ERROR_OPEN, the DOS error code of the open.
struct NeReadError {
    int nStatus = NE_READ_COMPLETE;
    DWORD dwOffset = 0;
    UINT nOpenError = 0;
};
NeReadError GetNeLastError();

// Headers, entry, segment and resource tables and all name lists; null for no result.
NeModuleInfo* ReadNeModuleInfo(LPCSTR pszPath);
// Only the file name, both headers and the imported module names; null for no result.
NeModuleInfo* ReadNeImportedNames(LPCSTR pszPath);
// Releases the record and everything it owns; null fields (and a null record) are skipped.
void FreeNeModuleInfo(NeModuleInfo* pInfo);

// The first resident name and the first non-resident name; empty when the list is empty.
LPCSTR GetNeModuleName(const NeModuleInfo* pInfo);
LPCSTR GetNeModuleDescription(const NeModuleInfo* pInfo);

// Steps of the readers over the open file, filling their part of the record.
int ReadNeResourceTable(NeByteSource& file, NeModuleInfo* pInfo);
int ReadNeModuleReferences(NeByteSource& file, NeModuleInfo* pInfo);
