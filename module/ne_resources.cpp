// ReadNeResourceTable: the resource types, their entries and the names of both.
#include "module/ne_record.h"
#include "module/ne_source.h"
#include "module/nemodule.h"

namespace {

// Type records with their entries, up to the type ID 0. Every type takes at least eight bytes
// of the file, so the loop ends at the end of the file.
int ReadNeResourceTypes(NeByteSource& file, NeModuleInfo* pInfo) {
    NeResourceType** ppLink = &pInfo->pResourceTypes;
    for (;;) {
        BYTE abType[NE_RESOURCE_TYPE_SIZE] = {};
        int nStatus = file.ReadBytes(abType);
        if (nStatus != NE_STEP_DONE) {
            return nStatus;
        }
        if (NeWordAt<NE_RTYPE_OFS_ID>(abType) == 0) {
            return NE_STEP_DONE;
        }
        auto* pType = NeAlloc<NeResourceType>(sizeof(NeResourceType));
        if (!pType) {
            return NE_ERROR_NO_MEMORY;
        }
        pType->wTypeID = NeWordAt<NE_RTYPE_OFS_ID>(abType);
        pType->wCount = NeWordAt<NE_RTYPE_OFS_COUNT>(abType);
        pType->dwReserved = NeDwordAt<NE_RTYPE_OFS_RESERVED>(abType);
        *ppLink = pType;
        ppLink = &pType->pNext;
        // Counted in full rather than in 16 bits, so that the array holds every entry it names.
        pType->pResources = NeAlloc<NeResourceName>(pType->wCount * sizeof(NeResourceName));
        if (!pType->pResources) {
            return NE_ERROR_NO_MEMORY;
        }
        for (WORD i = 0; i < pType->wCount; ++i) {
            BYTE abEntry[NE_RESOURCE_ENTRY_SIZE] = {};
            nStatus = file.ReadBytes(abEntry);
            if (nStatus != NE_STEP_DONE) {
                return nStatus;
            }
            NeResourceName& entry = pType->pResources[i];
            entry.wOffset = NeWordAt<NE_RES_OFS_OFFSET>(abEntry);
            entry.wLength = NeWordAt<NE_RES_OFS_LENGTH>(abEntry);
            entry.wFlags = NeWordAt<NE_RES_OFS_FLAGS>(abEntry);
            entry.wID = NeWordAt<NE_RES_OFS_ID>(abEntry);
            entry.wUsage = NeWordAt<NE_RES_OFS_USAGE>(abEntry);
        }
    }
}

// The name of a type or resource ID: none for an integer ID, else the text at base + ID.
int ReadNeResourceIdName(NeByteSource& file, DWORD dwTableBase, WORD wID, LPSTR* ppszName) {
    if (wID & NE_RESOURCE_INTEGER_ID) {
        return NE_STEP_DONE;
    }
    const int nStatus = file.SeekTo(dwTableBase, wID);
    return nStatus == NE_STEP_DONE ? ReadNeCountedText(file, ppszName) : nStatus;
}

int ReadNeResourceNames(NeByteSource& file, DWORD dwTableBase, NeModuleInfo* pInfo) {
    for (NeResourceType* pType = pInfo->pResourceTypes; pType; pType = pType->pNext) {
        int nStatus = ReadNeResourceIdName(file, dwTableBase, pType->wTypeID, &pType->pszTypeName);
        for (WORD i = 0; nStatus == NE_STEP_DONE && i < pType->wCount; ++i) {
            NeResourceName& entry = pType->pResources[i];
            nStatus = ReadNeResourceIdName(file, dwTableBase, entry.wID, &entry.pszName);
        }
        if (nStatus != NE_STEP_DONE) {
            return nStatus;
        }
    }
    return NE_STEP_DONE;
}

} // namespace

int ReadNeResourceTable(NeByteSource& file, NeModuleInfo* pInfo) {
    const WORD wTableOffset = NeWordAt<NE_OFS_RESOURCE_TABLE>(pInfo->abNeHeader);
    if (wTableOffset == NeWordAt<NE_OFS_RESIDENT_NAMES>(pInfo->abNeHeader)) {
        return NE_STEP_DONE;
    }
    const DWORD dwTableBase = NeHeaderPosition(pInfo) + wTableOffset;
    int nStatus = file.SeekTo(dwTableBase);
    if (nStatus == NE_STEP_DONE) {
        nStatus = file.ReadWord(pInfo->wResourceAlignShift);
    }
    if (nStatus == NE_STEP_DONE) {
        nStatus = ReadNeResourceTypes(file, pInfo);
    }
    if (nStatus == NE_STEP_DONE) {
        nStatus = ReadNeResourceNames(file, dwTableBase, pInfo);
    }
    return nStatus;
}
