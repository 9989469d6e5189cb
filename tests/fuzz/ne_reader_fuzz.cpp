// Fuzz target: both NE readers over arbitrary bytes in memory, through the same parse as files.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "module/ne_bytes.h"
#include "module/nemodule.h"
#include "platform/kernel/localmem_control.h"

namespace {

// Parses the same bytes with two readers, one for the complete record and one for the imported
// names, and aborts through Check when a rule is broken or the two disagree. Walk and WalkRecord
// read through the lists and tables of a record, so that bad memory is noticed. At the end both
// records are freed and the number of live blocks must be what it was at the start.
void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Touches every byte the record claims to own, so that the sanitizers see any block too short.
std::vector<std::string> Walk(const NeNameEntry* entry) {
    std::vector<std::string> texts;
    for (; entry; entry = entry->pNext) {
        // 255 is the longest text that a one-byte length can describe.
        Check(std::strlen(entry->pszText) <= 255);
        texts.emplace_back(entry->pszText);
    }
    return texts;
}

void WalkRecord(const NeModuleInfo* info) {
    // Volatile keeps the compiler from dropping reads whose result nobody uses.
    volatile BYTE sink = 0;
    const WORD cbEntryTable = NeWordAt<NE_OFS_ENTRY_TABLE_SIZE>(info->abNeHeader);
    for (WORD i = 0; info->pEntryTable && i < cbEntryTable; ++i) {
        sink = sink ^ info->pEntryTable[i];
    }
    const std::size_t cbSegments =
        NeWordAt<NE_OFS_SEGMENT_COUNT>(info->abNeHeader) * NE_SEGMENT_ENTRY_SIZE;
    // The segment table must be null exactly when the header counts no segments; the entry table
    // above is only skipped when null.
    Check((cbSegments == 0) == (info->pSegmentTable == nullptr));
    for (std::size_t i = 0; info->pSegmentTable && i < cbSegments; ++i) {
        sink = sink ^ info->pSegmentTable[i];
    }
    for (const NeResourceType* type = info->pResourceTypes; type; type = type->pNext) {
        Check(type->pszTypeName == nullptr || std::strlen(type->pszTypeName) <= 255);
        for (WORD i = 0; i < type->wCount; ++i) {
            const LPCSTR name = type->pResources[i].pszName;
            Check(name == nullptr || std::strlen(name) <= 255);
        }
    }
    Walk(info->pResidentNames);
    Walk(info->pNonResidentNames);
    Check(std::strlen(GetNeModuleName(info)) <= 255 &&
          std::strlen(GetNeModuleDescription(info)) <= 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Counted before either reader runs, so that a block kept after a rejected input shows up too.
    const std::size_t blocks = kettrix::localmem::LiveBlocks();
    NeModuleInfo* complete = ReadNeModuleInfoFromBytes(data, size, "C:\\FUZZ.DLL");
    NeModuleInfo* imports = ReadNeImportedNamesFromBytes(data, size, "C:\\FUZZ.DLL");
    if (complete) {
        WalkRecord(complete);
        Check(std::strcmp(complete->pszFileName, "C:\\FUZZ.DLL") == 0);
        // Whatever reads completely also reads its imports, the same way.
        Check(imports && Walk(complete->pImportedNames) == Walk(imports->pImportedNames));
    }
    // The imports can be readable even where the complete record is not, so they are checked on
    // their own.
    if (imports) {
        Check(imports->pResidentNames == nullptr && imports->pResourceTypes == nullptr);
        Walk(imports->pImportedNames);
    }
    FreeNeModuleInfo(complete);
    FreeNeModuleInfo(imports);
    Check(kettrix::localmem::LiveBlocks() == blocks);
    return 0;
}
