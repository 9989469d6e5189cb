// Fuzz target: CollectReferences on a file collects the imported names followed by ".DLL" and
// exactly the names that the per-byte window finds in the file's bytes, whatever the size of
// the work buffer (chosen by the input's first two bytes).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/linking.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "module/nemodule.h"
#include "module/refscan.h"
#include "tests/fuzz/scratch_machine.h"
#include "tests/support/recording_host.h"

namespace {

constexpr char kDosPath[] = "C:\\KETTRIX\\FUZZ.DLL";

std::set<std::string> Expected(const uint8_t* data, size_t size) {
    std::set<std::string> names;
    NeModuleInfo* pInfo = ReadNeImportedNames(kDosPath);
    if (!pInfo) {
        return names;
    }
    for (const NeNameEntry* pEntry = pInfo->pImportedNames; pEntry; pEntry = pEntry->pNext) {
        names.insert(std::string(pEntry->pszText) + ".DLL");
    }
    FreeNeModuleInfo(pInfo);
    CReferenceWindow window;
    window.Scan(data, size, [&](std::string_view name) { names.emplace(name); });
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path input = kettrix::fuzz::BootScratchMachine();
    if (size < 2) {
        return 0;
    }
    const WORD nBufferSize = static_cast<WORD>(2 + (data[0] | (data[1] << 8)) % 0x5FFF);
    data += 2;
    size -= 2;
    kettrix::fuzz::WriteInput(input, data, size);

    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    CScanBuffer buffer(list);
    if (!buffer.Obtained()) {
        std::abort();
    }
    list.m_nScanBufferSize = nBufferSize;
    kettrix::testing::RecordingHost host;
    CollectReferences(list, kDosPath, host);
    std::set<std::string> collected;
    for (POSITION pos = list.m_mapRefs.GetStartPosition(); pos;) {
        CString key;
        CString value;
        list.m_mapRefs.GetNextAssoc(pos, key, value);
        if (!(key == value)) {
            std::abort();
        }
        collected.emplace(value.View());
    }
    if (collected != Expected(data, size)) {
        std::abort();
    }
    return 0;
}
