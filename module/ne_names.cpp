// The name lists of a module: resident and non-resident name tables, and the imported module
// names in module-reference order.
#include "module/ne_record.h"
#include "module/ne_source.h"
#include "module/nemodule.h"

// Every entry takes at least four bytes of the file, so the list ends at the end of the file.
int ReadNeNameList(NeByteSource& file, NeNameEntry** ppFirst) {
    // ppLink names the link to fill next, so entries are appended in file order. Each one is
    // linked before its text is read, so an entry cut off midway still hangs in the list and is
    // released with it.
    NeNameEntry** ppLink = ppFirst;
    BYTE cbText = 0;
    int nStatus = file.ReadByte(cbText);
    while (nStatus == NE_STEP_DONE && cbText != 0) {
        NeNameEntry* pEntry = NewNeNameEntry(cbText);
        if (!pEntry) {
            return NE_ERROR_NO_MEMORY;
        }
        *ppLink = pEntry;
        ppLink = &pEntry->pNext;
        // The bytes 03 'F' 'O' 'O' 01 00 00 give one entry, "FOO" with ordinal 1. The last zero is
        // read into cbText as the next length and ends the loop with NE_STEP_DONE.
        nStatus = ReadNeText(file, pEntry->pszText, cbText);
        if (nStatus == NE_STEP_DONE) {
            nStatus = file.ReadWord(pEntry->wOrdinal);
        }
        if (nStatus == NE_STEP_DONE) {
            nStatus = file.ReadByte(cbText);
        }
    }
    return nStatus;
}

int ReadNeModuleReferenceTexts(NeByteSource& file, const NeModuleInfo* pInfo,
                               const std::function<int(BYTE cbText)>& readText) {
    const DWORD dwNeHeader = NeHeaderPosition(pInfo);
    const WORD wCount = NeWordAt<NE_OFS_MODULE_REF_COUNT>(pInfo->abNeHeader);
    const DWORD dwRefs = dwNeHeader + NeWordAt<NE_OFS_MODULE_REFS>(pInfo->abNeHeader);
    const WORD wImportedNames = NeWordAt<NE_OFS_IMPORTED_NAMES>(pInfo->abNeHeader);
    for (DWORD i = 0; i < wCount; ++i) {
        WORD wNameOffset = 0;
        BYTE cbText = 0;
        // Reading a name moves the source away from the reference table, so each pass seeks back
        // to its own reference.
        int nStatus = file.SeekTo(dwRefs, i * NE_MODULE_REF_SIZE);
        if (nStatus == NE_STEP_DONE) {
            nStatus = file.ReadWord(wNameOffset);
        }
        if (nStatus == NE_STEP_DONE) {
            // A name offset counts from the imported names table, which itself counts from the NE
            // header. With the header at 0x80, the table at 0x60 and a name offset of 5, the
            // length byte is at 0xE5.
            nStatus = file.SeekTo(dwNeHeader, DWORD{wImportedNames} + wNameOffset);
        }
        if (nStatus == NE_STEP_DONE) {
            nStatus = file.ReadByte(cbText);
        }
        if (nStatus == NE_STEP_DONE) {
            nStatus = readText(cbText);
        }
        if (nStatus != NE_STEP_DONE) {
            return nStatus;
        }
    }
    return NE_STEP_DONE;
}

// Each reference adds an entry, even for a repeated or empty name, so an entry's place in the list
// matches its reference's place in the table. No ordinal is read, and wOrdinal keeps the zero of
// the fresh block.
int ReadNeModuleReferences(NeByteSource& file, NeModuleInfo* pInfo) {
    NeNameEntry** ppLink = &pInfo->pImportedNames;
    return ReadNeModuleReferenceTexts(file, pInfo, [&](BYTE cbText) {
        NeNameEntry* pEntry = NewNeNameEntry(cbText);
        if (!pEntry) {
            return NE_ERROR_NO_MEMORY;
        }
        *ppLink = pEntry;
        ppLink = &pEntry->pNext;
        return ReadNeText(file, pEntry->pszText, cbText);
    });
}
