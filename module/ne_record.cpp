// Allocating, filling and releasing the blocks of a NeModuleInfo.
#include "module/ne_record.h"

#include <span>

// Entry and text share one block, so a single LocalFree releases both. The zero fill leaves pNext
// null, which ends the list until another entry is linked.
NeNameEntry* NewNeNameEntry(BYTE cbText) {
    auto* pEntry = NeAlloc<NeNameEntry>(sizeof(NeNameEntry) + cbText + 1);
    if (pEntry) {
        pEntry->pszText = reinterpret_cast<LPSTR>(pEntry + 1);
    }
    return pEntry;
}

int ReadNeText(NeByteSource& file, LPSTR pszText, BYTE cbText) {
    const int nStatus = file.ReadBytes(std::span(pszText, cbText));
    // Written even after a failed read, so the text is terminated either way. A length of 0 gives
    // an empty string.
    pszText[cbText] = '\0';
    return nStatus;
}

int ReadNeCountedText(NeByteSource& file, LPSTR* ppszText) {
    BYTE cbText = 0;
    int nStatus = file.ReadByte(cbText);
    if (nStatus != NE_STEP_DONE) {
        return nStatus;
    }
    *ppszText = NeAlloc<char>(cbText + 1u);
    if (!*ppszText) {
        return NE_ERROR_NO_MEMORY;
    }
    return ReadNeText(file, *ppszText, cbText);
}

namespace {

void FreeNeNameList(NeNameEntry* pEntry) {
    while (pEntry) {
        // Taken before the entry is freed, as its memory must not be read afterwards.
        NeNameEntry* pNext = pEntry->pNext;
        LocalFree(pEntry);
        pEntry = pNext;
    }
}

void FreeNeResourceTypes(NeResourceType* pType) {
    while (pType) {
        NeResourceType* pNext = pType->pNext;
        // The array is null if its allocation failed after the type was already linked into the
        // record.
        if (pType->pResources) {
            // wCount is the count the file states, and a read that broke off may have filled fewer
            // entries. The rest are still zero from the allocation, so their null names are
            // skipped.
            for (WORD i = 0; i < pType->wCount; ++i) {
                if (pType->pResources[i].pszName) {
                    LocalFree(pType->pResources[i].pszName);
                }
            }
            LocalFree(pType->pResources);
        }
        if (pType->pszTypeName) {
            LocalFree(pType->pszTypeName);
        }
        LocalFree(pType);
        pType = pNext;
    }
}

} // namespace

void FreeNeModuleInfo(NeModuleInfo* pInfo) {
    if (!pInfo) {
        return;
    }
    if (pInfo->pszFileName) {
        LocalFree(pInfo->pszFileName);
    }
    if (pInfo->pEntryTable) {
        LocalFree(pInfo->pEntryTable);
    }
    if (pInfo->pSegmentTable) {
        LocalFree(pInfo->pSegmentTable);
    }
    FreeNeResourceTypes(pInfo->pResourceTypes);
    FreeNeNameList(pInfo->pResidentNames);
    FreeNeNameList(pInfo->pImportedNames);
    FreeNeNameList(pInfo->pNonResidentNames);
    LocalFree(pInfo);
}

// The text belongs to the record and ends with it; the caller must not free it. The empty string
// is a literal and outlives the record.
LPCSTR GetNeModuleName(const NeModuleInfo* pInfo) {
    return pInfo->pResidentNames ? pInfo->pResidentNames->pszText : "";
}

LPCSTR GetNeModuleDescription(const NeModuleInfo* pInfo) {
    return pInfo->pNonResidentNames ? pInfo->pNonResidentNames->pszText : "";
}
