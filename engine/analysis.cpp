// The analysis of a run's modules, with the reads and scans spread over worker threads.
#include "engine/analysis.h"

#include "engine/linking.h"
#include "engine/prefetch.h"
#include "engine/resolver.h"
#include "platform/kernel/wholefile.h"

BOOL AnalyseRecords(CHyperLinkList& list, const std::vector<int>& positions, CRunHost& host,
                    const std::function<void(int i)>& beforeModule) {
    CModulePrefetch::HostFiles files;
    files.reserve(positions.size());
    for (const int i : positions) {
        files.push_back(kettrix::kernel::HostFileForReading(list.GetRecord(i)->m_strPath));
    }
    CModulePrefetch prefetch(std::move(files), list.m_nScanBufferSize - 1u, ExtractionWorkers());
    CNameResolver resolver(host.Dirs());
    const auto pump = [&host] { host.Pump(); };
    for (const int i : positions) {
        beforeModule(i);
        const ModuleScan scan = prefetch.TakeNext(pump);
        EnterReferences(list, list.GetRecord(i)->m_strPath, scan, host);
        if (host.CancelRequested()) {
            return FALSE;
        }
        LinkReferences(list, i, resolver);
    }
    return TRUE;
}
