// One read and one scan of a module file, and the entry of its names into the list.
#include "engine/modulescan.h"

#include <memory>
#include <unordered_set>

#include "linkdb/hyperlinklist.h"
#include "module/ne_bytes.h"
#include "module/refscan.h"
#include "platform/kernel/wholefile.h"

namespace {

struct NeModuleInfoFree {
    void operator()(NeModuleInfo* pInfo) const { FreeNeModuleInfo(pInfo); }
};

const char kImportSuffix[] = ".DLL";

} // namespace

ModuleScan ScanModuleFile(const std::optional<kettrix::kernel::HostFile>& host,
                          std::size_t nBlockSize) {
    ModuleScan scan;
    if (!host || !kettrix::kernel::ReadWholeHostFile(*host, scan.bytes)) {
        return scan;
    }
    scan.bRead = TRUE;
    std::unordered_set<std::string> seen;
    CReferenceScanner scanner;
    const refscan::NameSink enter = [&](std::string_view name) {
        if (seen.emplace(name).second) {
            scan.names.emplace_back(name);
        }
    };
    // The same blocks as reads of the work buffer would deliver, so that the pumps match.
    for (std::size_t at = 0; at < scan.bytes.size(); at += nBlockSize) {
        ++scan.nBlocks;
        scanner.Scan(scan.bytes.data() + at, std::min(nBlockSize, scan.bytes.size() - at), enter);
    }
    return scan;
}

void EnterReferences(CHyperLinkList& list, LPCSTR pszPath, const ModuleScan& scan, CRunHost& host) {
    if (!scan.bRead) {
        return;
    }
    const std::unique_ptr<NeModuleInfo, NeModuleInfoFree> pInfo(
        ReadNeImportedNamesFromBytes(scan.bytes.data(), scan.bytes.size(), pszPath));
    if (!pInfo) {
        return;
    }
    for (const NeNameEntry* pEntry = pInfo->pImportedNames; pEntry; pEntry = pEntry->pNext) {
        const CString strName = CString(pEntry->pszText) + kImportSuffix;
        list.m_mapRefs.SetAt(strName, strName);
    }
    for (std::size_t n = 0; n < scan.nBlocks; ++n) {
        host.Pump();
    }
    for (const std::string& name : scan.names) {
        const CString strName(name.c_str());
        list.m_mapRefs.SetAt(strName, strName);
    }
}
