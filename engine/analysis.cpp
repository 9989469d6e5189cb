// The analysis of a run's modules, with the reads, scans and link look-ups spread over worker
// threads.
#include "engine/analysis.h"

#include "engine/linking.h"
#include "engine/linktargets.h"
#include "engine/moduleahead.h"
#include "engine/prefetch.h"
#include "engine/resolver.h"
#include "engine/workers.h"

BOOL AnalyseRecords(CHyperLinkList& list, const std::vector<int>& positions, CRunHost& host,
                    const std::function<void(int i)>& beforeModule, CModuleReadAhead* pAhead) {
    // The workers touch no record: the paths are theirs to read.
    std::vector<CString> paths;
    paths.reserve(positions.size());
    for (const int i : positions) {
        paths.push_back(list.GetRecord(i)->m_strPath);
    }
    const std::size_t nBlockSize = list.m_nScanBufferSize - 1u;
    const CLinkTargets targets(list, host.Dirs());
    CModulePrefetch prefetch(
        paths.size(),
        [&](std::size_t k) {
            ReadModule read =
                pAhead ? pAhead->Take(static_cast<std::size_t>(positions[k]), paths[k], nBlockSize)
                       : ReadModuleFile(paths[k], nBlockSize);
            PreparedModule module;
            module.scan = std::move(read.scan);
            if (read.folder) {
                module.targets = targets.Find(paths[k], read.folder, module.scan.names);
            }
            return module;
        },
        RunWorkers());
    CNameResolver resolver(host.Dirs());
    const auto pump = [&host] { host.Pump(); };
    for (const int i : positions) {
        beforeModule(i);
        const PreparedModule module = prefetch.TakeNext(pump);
        EnterReferences(list, module.scan, host);
        if (host.CancelRequested()) {
            return FALSE;
        }
        LinkReferences(list, i, resolver, module.targets);
    }
    return TRUE;
}
