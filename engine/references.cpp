// CollectReferences: the imported module names, then the byte scan of the file
// in blocks of the work buffer's size less one, with one message pump per block.
#include <cstdio>
#include <memory>

#include "engine/linkruns.h"
#include "module/nemodule.h"
#include "module/refscan.h"

namespace {

struct StreamCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

struct NeModuleInfoFree {
    void operator()(NeModuleInfo* pInfo) const { FreeNeModuleInfo(pInfo); }
};

const char kImportSuffix[] = ".DLL";

} // namespace

void CollectReferences(CHyperLinkList& list, LPCSTR pszPath, CRunHost& host) {
    {
        const std::unique_ptr<NeModuleInfo, NeModuleInfoFree> pInfo(ReadNeImportedNames(pszPath));
        if (!pInfo) {
            return;
        }
        for (const NeNameEntry* pEntry = pInfo->pImportedNames; pEntry; pEntry = pEntry->pNext) {
            const CString strName = CString(pEntry->pszText) + kImportSuffix;
            list.m_mapRefs.SetAt(strName, strName);
        }
    }

    const std::unique_ptr<std::FILE, StreamCloser> file(dos_fopen(pszPath, "rb"));
    if (!file) {
        return;
    }
    const std::size_t nRead = list.m_nScanBufferSize - 1u;
    std::size_t n = std::fread(list.m_pScanBuffer, 1, nRead, file.get());
    if (std::ferror(file.get())) {
        return;
    }
    CReferenceScanner scanner;
    const refscan::NameSink enter = [&list](std::string_view name) {
        const CString strName(name.data(), static_cast<int>(name.size()));
        list.m_mapRefs.SetAt(strName, strName);
    };
    while (n > 0) {
        host.Pump();
        scanner.Scan(list.m_pScanBuffer, n, enter);
        n = std::fread(list.m_pScanBuffer, 1, nRead, file.get());
    }
}
