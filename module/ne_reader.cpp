// The two readers: their common start, the complete read, and the read of the imported names.
#include <cstring>
#include <span>
#include <string_view>

#include "module/ne_bytes.h"
#include "module/ne_record.h"
#include "module/ne_source.h"
#include "module/nemodule.h"

namespace {

using NeReadBody = int (*)(NeByteSource& file, NeModuleInfo* pInfo);

// Per thread, as reads may run side by side.
thread_local NeReadError t_lastError;

// A status that is not negative resets the whole error, so an earlier failure on this thread does
// not outlive a later success. An offset passed along with a success is dropped.
void NoteEnd(int nStatus, DWORD dwOffset = 0, UINT nOpenError = 0) {
    t_lastError = nStatus < 0 ? NeReadError{nStatus, dwOffset, nOpenError} : NeReadError{};
}

// A wrong signature is told at the header that holds it.
DWORD FailureOffset(const NeByteSource& source, const NeModuleInfo* pInfo, int nStatus) {
    if (nStatus != NE_ERROR_SIGNATURE) {
        return source.Offset();
    }
    // The tests run in the order of ReadNeHeaders: if the DOS signature is right, the wrong one
    // must be that of the NE header. This reads the record, so it has to run before the record is
    // released.
    return NeWordAt<NE_DOS_OFS_SIGNATURE>(pInfo->abDosHeader) != NE_DOS_SIGNATURE
               ? 0
               : NeHeaderPosition(pInfo);
}

int CopyNeFileName(NeModuleInfo* pInfo, LPCSTR pszPath) {
    const std::size_t cbPath = std::strlen(pszPath);
    pInfo->pszFileName = NeAlloc<char>(cbPath + 1);
    if (!pInfo->pszFileName) {
        return NE_ERROR_NO_MEMORY;
    }
    std::memcpy(pInfo->pszFileName, pszPath, cbPath + 1);
    return NE_STEP_DONE;
}

// NE_STEP_DONE when an NE header was read, NE_READ_COMPLETE for a plain DOS program.
int ReadNeHeaders(NeByteSource& file, NeModuleInfo* pInfo) {
    // No seek comes first: the source must be fresh and still stand at position 0.
    int nStatus = file.ReadBytes(pInfo->abDosHeader);
    if (nStatus != NE_STEP_DONE) {
        return nStatus;
    }
    if (NeWordAt<NE_DOS_OFS_SIGNATURE>(pInfo->abDosHeader) != NE_DOS_SIGNATURE) {
        return NE_ERROR_SIGNATURE;
    }
    // The DOS header then holds no position of an NE header to follow. The positive status is
    // neither an error nor NE_STEP_DONE, so the callers skip their table steps and still keep the
    // record.
    if (NeWordAt<NE_DOS_OFS_RELOCATIONS>(pInfo->abDosHeader) < NE_DOS_MIN_RELOCATIONS) {
        return NE_READ_COMPLETE;
    }
    nStatus = file.SeekTo(NeHeaderPosition(pInfo));
    if (nStatus == NE_STEP_DONE) {
        nStatus = file.ReadBytes(pInfo->abNeHeader);
    }
    if (nStatus == NE_STEP_DONE && NeWordAt<NE_OFS_SIGNATURE>(pInfo->abNeHeader) != NE_SIGNATURE) {
        nStatus = NE_ERROR_SIGNATURE;
    }
    return nStatus;
}

// Copies the table as raw bytes without decoding it. The record has no field for the length;
// whoever walks the copy must take it from NE_OFS_ENTRY_TABLE_SIZE in abNeHeader.
int ReadNeEntryTable(NeByteSource& file, NeModuleInfo* pInfo) {
    const WORD cbTable = NeWordAt<NE_OFS_ENTRY_TABLE_SIZE>(pInfo->abNeHeader);
    pInfo->pEntryTable = NeAlloc<BYTE>(cbTable);
    if (!pInfo->pEntryTable) {
        return NE_ERROR_NO_MEMORY;
    }
    int nStatus =
        file.SeekTo(NeHeaderPosition(pInfo), NeWordAt<NE_OFS_ENTRY_TABLE>(pInfo->abNeHeader));
    if (nStatus == NE_STEP_DONE) {
        nStatus = file.ReadBytes(std::span(pInfo->pEntryTable, cbTable));
    }
    return nStatus;
}

int ReadNeSegmentTable(NeByteSource& file, NeModuleInfo* pInfo) {
    // Counted in full rather than in 16 bits, so that the copy always holds every segment.
    const std::size_t cbTable =
        NeWordAt<NE_OFS_SEGMENT_COUNT>(pInfo->abNeHeader) * NE_SEGMENT_ENTRY_SIZE;
    // Without segments the pointer stays null, which here means an empty table and not a failed
    // allocation.
    if (cbTable == 0) {
        return NE_STEP_DONE;
    }
    // Owned by the record at once, so that a table cut off by the end of the file is released.
    pInfo->pSegmentTable = NeAlloc<BYTE>(cbTable);
    if (!pInfo->pSegmentTable) {
        return NE_ERROR_NO_MEMORY;
    }
    int nStatus =
        file.SeekTo(NeHeaderPosition(pInfo), NeWordAt<NE_OFS_SEGMENT_TABLE>(pInfo->abNeHeader));
    if (nStatus == NE_STEP_DONE) {
        nStatus = file.ReadBytes(std::span(pInfo->pSegmentTable, cbTable));
    }
    return nStatus;
}

int ReadNeResidentNames(NeByteSource& file, NeModuleInfo* pInfo) {
    const int nStatus =
        file.SeekTo(NeHeaderPosition(pInfo), NeWordAt<NE_OFS_RESIDENT_NAMES>(pInfo->abNeHeader));
    return nStatus == NE_STEP_DONE ? ReadNeNameList(file, &pInfo->pResidentNames) : nStatus;
}

// Unlike the other tables, this one is located by a 32-bit position from the start of the file, so
// the NE header's position must not be added.
int ReadNeNonResidentNames(NeByteSource& file, NeModuleInfo* pInfo) {
    const int nStatus = file.SeekTo(NeDwordAt<NE_OFS_NON_RESIDENT_NAMES>(pInfo->abNeHeader));
    return nStatus == NE_STEP_DONE ? ReadNeNameList(file, &pInfo->pNonResidentNames) : nStatus;
}

// The headers come first because the later steps take their offsets and counts from them. Each
// later step seeks for itself and does not rely on where the one before stopped. The first status
// other than NE_STEP_DONE skips the rest, so the order decides which error is reported when
// several tables are damaged.
int ReadNeModuleInfoBody(NeByteSource& file, NeModuleInfo* pInfo) {
    int nStatus = ReadNeHeaders(file, pInfo);
    if (nStatus == NE_STEP_DONE) {
        nStatus = ReadNeEntryTable(file, pInfo);
    }
    if (nStatus == NE_STEP_DONE) {
        nStatus = ReadNeSegmentTable(file, pInfo);
    }
    // For another target system the resource table is passed over, pResourceTypes stays null and
    // the read goes on with the names.
    if (nStatus == NE_STEP_DONE &&
        NeByteAt<NE_OFS_TARGET_OS>(pInfo->abNeHeader) == NE_TARGET_WINDOWS) {
        nStatus = ReadNeResourceTable(file, pInfo);
    }
    if (nStatus == NE_STEP_DONE) {
        nStatus = ReadNeResidentNames(file, pInfo);
    }
    if (nStatus == NE_STEP_DONE) {
        nStatus = ReadNeModuleReferences(file, pInfo);
    }
    if (nStatus == NE_STEP_DONE) {
        nStatus = ReadNeNonResidentNames(file, pInfo);
    }
    // Only a full run ends in NE_STEP_DONE here. Errors pass through unchanged, and so does the
    // NE_READ_COMPLETE of a plain DOS program.
    return nStatus == NE_STEP_DONE ? NE_READ_COMPLETE : nStatus;
}

// Leaves the other tables null, so GetNeModuleName gives an empty string for such a record even if
// the module has a name.
int ReadNeImportedNamesBody(NeByteSource& file, NeModuleInfo* pInfo) {
    int nStatus = ReadNeHeaders(file, pInfo);
    if (nStatus == NE_STEP_DONE) {
        nStatus = ReadNeModuleReferences(file, pInfo);
    }
    return nStatus == NE_STEP_DONE ? NE_READ_COMPLETE : nStatus;
}

// The record when the read succeeded; otherwise it is released and there is no result.
NeModuleInfo* KeepOnSuccess(NeModuleInfo* pInfo, int nStatus) {
    if (nStatus < 0) {
        FreeNeModuleInfo(pInfo);
        return nullptr;
    }
    return pInfo;
}

// The path copy and the reader's steps, once the file is open.
int ReadNeRecord(NeByteSource& file, LPCSTR pszPath, NeModuleInfo* pInfo, NeReadBody readBody) {
    const int nStatus = CopyNeFileName(pInfo, pszPath);
    return nStatus == NE_STEP_DONE ? readBody(file, pInfo) : nStatus;
}

NeModuleInfo* ReadNeFile(LPCSTR pszPath, NeReadBody readBody) {
    auto* pInfo = NeAlloc<NeModuleInfo>(sizeof(NeModuleInfo));
    if (!pInfo) {
        NoteEnd(NE_ERROR_NO_MEMORY);
        return nullptr;
    }
    // Stands as the result if the file does not open; otherwise the outcome of the read replaces
    // it.
    int nStatus = NE_ERROR_OPEN;
    {
        NeFileSource file(pszPath); // closed at the end of this block, on every way out
        if (file.IsOpen()) {
            nStatus = ReadNeRecord(file, pszPath, pInfo, readBody);
            // Noted while both the source and the record exist, since the offset is taken from one
            // or the other. KeepOnSuccess may release the record afterwards.
            NoteEnd(nStatus, FailureOffset(file, pInfo, nStatus));
        } else {
            NoteEnd(nStatus, 0, file.OpenError());
        }
    }
    return KeepOnSuccess(pInfo, nStatus);
}

// The record copies what it keeps, so pData need only stay valid during the call. pszName is not
// opened; it is just stored as the record's file name.
NeModuleInfo* ReadNeBytes(const void* pData, std::size_t cbSize, LPCSTR pszName,
                          NeReadBody readBody) {
    auto* pInfo = NeAlloc<NeModuleInfo>(sizeof(NeModuleInfo));
    if (!pInfo) {
        NoteEnd(NE_ERROR_NO_MEMORY);
        return nullptr;
    }
    NeMemorySource bytes(pData, cbSize);
    const int nStatus = ReadNeRecord(bytes, pszName, pInfo, readBody);
    NoteEnd(nStatus, FailureOffset(bytes, pInfo, nStatus));
    return KeepOnSuccess(pInfo, nStatus);
}

} // namespace

// Returns a copy. The next read on the same thread overwrites the stored state, so ask before
// starting another.
NeReadError GetNeLastError() {
    return t_lastError;
}

// The caller owns the record and releases it with FreeNeModuleInfo. A plain DOS program also gives
// a record, with an all-zero NE header and no tables.
NeModuleInfo* ReadNeModuleInfo(LPCSTR pszPath) {
    return ReadNeFile(pszPath, ReadNeModuleInfoBody);
}

NeModuleInfo* ReadNeImportedNames(LPCSTR pszPath) {
    return ReadNeFile(pszPath, ReadNeImportedNamesBody);
}

NeModuleInfo* ReadNeModuleInfoFromBytes(const void* pData, std::size_t cbSize, LPCSTR pszName) {
    return ReadNeBytes(pData, cbSize, pszName, ReadNeModuleInfoBody);
}

NeModuleInfo* ReadNeImportedNamesFromBytes(const void* pData, std::size_t cbSize, LPCSTR pszName) {
    return ReadNeBytes(pData, cbSize, pszName, ReadNeImportedNamesBody);
}

// Names are handed out as they are read, so onName may have run for several of them before a later
// reference fails and the result is FALSE. A plain DOS program gives TRUE without any call. No
// record is allocated, so there is nothing to release.
BOOL VisitNeImportedNamesInBytes(const void* pData, std::size_t cbSize,
                                 const std::function<void(std::string_view name)>& onName) {
    NeModuleInfo info{}; // the two headers only
    NeMemorySource bytes(pData, cbSize);
    int nStatus = ReadNeHeaders(bytes, &info);
    if (nStatus == NE_STEP_DONE) {
        char szText[256]; // a length byte's worth and the terminator
        nStatus = ReadNeModuleReferenceTexts(bytes, &info, [&](BYTE cbText) {
            // szText is reused for each name, so the view given to onName holds only during that
            // call. The longest text, 255 bytes, puts its terminator at index 255, the last one. A
            // text cut off by the end of the data is not reported.
            const int nRead = ReadNeText(bytes, szText, cbText);
            if (nRead == NE_STEP_DONE) {
                onName(std::string_view(szText)); // up to a zero byte, as the record's text reads
            }
            return nRead;
        });
        nStatus = nStatus == NE_STEP_DONE ? NE_READ_COMPLETE : nStatus;
    }
    NoteEnd(nStatus, FailureOffset(bytes, &info, nStatus));
    return nStatus < 0 ? FALSE : TRUE;
}
