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
    if (positions.empty()) {
        return TRUE; // an update that found nothing new: no table of link targets to build
    }
    // The workers touch no record: the paths are theirs to read.
    std::vector<CString> paths;
    paths.reserve(positions.size());
    for (const int i : positions) {
        paths.push_back(list.GetRecord(i)->m_strPath);
    }
    const std::size_t nBlockSize = list.m_nScanBufferSize - 1u;
    const CLinkTargets targets(list, host.Dirs());
    const auto prepare = [&](std::size_t k) {
        ReadModule read =
            pAhead ? pAhead->Take(static_cast<std::size_t>(positions[k]), paths[k], nBlockSize)
                   : ReadModuleFile(paths[k], nBlockSize);
        PreparedModule module;
        module.scan = std::move(read.scan);
        module.stamp = read.stamp;
        if (read.folder) {
            module.targets = targets.Find(paths[k], read.folder, module.scan.names);
        }
        return module;
    };
    CModulePrefetch prefetch(paths.size(), prepare, RunWorkers());
    CNameResolver resolver(host.Dirs());
    const auto pump = [&host] { host.Pump(); };
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const int i = positions[k];
        beforeModule(i);
        PreparedModule module = prefetch.TakeNext(pump);
        // A file created, removed or renamed through the platform since this one was read: it
        // is read again now, as the analysis in turn would find it.
        if (!module.stamp.Holds()) {
            module = prepare(k);
        }
        EnterReferences(list, module.scan, host, list.GetRecord(i)->m_strPath);
        if (host.CancelRequested()) {
            return FALSE;
        }
        LinkReferences(list, i, resolver, module.targets);
        prefetch.Spent(std::move(module));
    }
    return TRUE;
}
