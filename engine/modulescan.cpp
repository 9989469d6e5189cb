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
                          std::size_t nBlockSize, LPCSTR pszPath) {
    ModuleScan scan;
    std::vector<BYTE> bytes;
    if (!host || kettrix::kernel::ReadWholeHostFile(*host, bytes) != 0) {
        return scan;
    }
    const std::unique_ptr<NeModuleInfo, NeModuleInfoFree> pInfo(
        ReadNeImportedNamesFromBytes(bytes.data(), bytes.size(), pszPath));
    if (!pInfo) {
        return scan;
    }
    scan.bRead = TRUE;
    for (const NeNameEntry* pEntry = pInfo->pImportedNames; pEntry; pEntry = pEntry->pNext) {
        scan.names.push_back(CString(pEntry->pszText) + kImportSuffix);
    }
    scan.nImports = scan.names.size();
    std::unordered_set<std::string> seen;
    CReferenceScanner scanner;
    const refscan::NameSink enter = [&](std::string_view name) {
        if (seen.emplace(name).second) {
            scan.names.emplace_back(name.data(), static_cast<int>(name.size()));
        }
    };
    // The same blocks as reads of the work buffer would deliver, so that the pumps match.
    for (std::size_t at = 0; at < bytes.size(); at += nBlockSize) {
        ++scan.nBlocks;
        scanner.Scan(bytes.data() + at, std::min(nBlockSize, bytes.size() - at), enter);
    }
    return scan;
}

void EnterReferences(CHyperLinkList& list, const ModuleScan& scan, CRunHost& host) {
    if (!scan.bRead) {
        return;
    }
    const auto enter = [&](std::size_t nFrom, std::size_t nTo) {
        for (std::size_t n = nFrom; n < nTo; ++n) {
            list.m_mapRefs.SetAt(scan.names[n], scan.names[n]);
        }
    };
    enter(0, scan.nImports);
    for (std::size_t n = 0; n < scan.nBlocks; ++n) {
        host.Pump();
    }
    enter(scan.nImports, scan.names.size());
}
