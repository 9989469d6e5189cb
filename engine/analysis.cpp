// The analysis of a run's modules, with the reads, scans and link look-ups spread over worker
// threads.
#include "engine/analysis.h"

#include <algorithm>

#include "engine/linking.h"
#include "engine/resolver.h"
#include "engine/speed/linktargets.h"
#include "engine/speed/orderedpool.h"
#include "engine/speed/workers.h"

namespace {

struct PreparedModule {
    ModuleScan scan;
    ModuleTargets targets;
    ReadingStamp stamp; // of the file's reading
};

// Modules prepared beyond the one the analysis takes, per worker: enough that no worker waits,
// few enough that the prepared ones stay small beside the list.
constexpr std::size_t kModulesAheadPerWorker = 64;
constexpr std::size_t kModulesPerClaim = 8;
// Starting threads costs more than preparing a few modules on the analysing thread.
constexpr std::size_t kModulesBeforeWorkers = 32;

PoolShape AnalysisShape(std::size_t nModules) {
    const RunThreads threads = RunWorkers();
    PoolShape shape;
    if (threads.workers > 1 && (threads.always || nModules >= kModulesBeforeWorkers)) {
        shape.workers = threads.workers;
    }
    shape.perClaim = kModulesPerClaim;
    shape.beforeStart = std::min(nModules, kModulesAheadPerWorker * threads.workers);
    return shape;
}

} // namespace

BOOL AnalyseRecords(CHyperLinkList& list, const std::vector<int>& positions, CRunHost& host,
                    const std::function<void(int i)>& beforeModule, ModuleReadings* pReadings) {
    if (positions.empty()) {
        return TRUE; // an update that found nothing new: no table of link targets to build
    }
    // The workers touch no record but to read its path, which the analysis never changes (nor
    // does it add or remove a record); each takes only the readings of the modules it prepares.
    std::vector<const CString*> paths;
    paths.reserve(positions.size());
    for (const int i : positions) {
        paths.push_back(&list.GetRecord(i)->m_strPath);
    }
    const std::size_t nBlockSize = list.m_nScanBufferSize - 1u;
    const LinkTargets targets(list, host.Dirs());
    const auto read = [&](std::size_t k) {
        if (pReadings) {
            ReadModule reading = pReadings->Take(static_cast<std::size_t>(positions[k]));
            if (reading.nBlockSize == nBlockSize && reading.stamp.Holds()) {
                return reading;
            }
        }
        return ReadModuleFile(*paths[k], nBlockSize);
    };
    const auto prepare = [&](std::size_t k) {
        ReadModule reading = read(k);
        PreparedModule module;
        module.scan = std::move(reading.scan);
        module.stamp = reading.stamp;
        if (reading.folder) {
            module.targets = targets.Find(*paths[k], *reading.folder, module.scan.names);
        }
        return module;
    };
    const PoolShape shape = AnalysisShape(positions.size());
    OrderedPool<std::size_t, PreparedModule> pool(
        shape, [&](const std::size_t& k, auto&) { return prepare(k); });
    // The modules ahead are posted in batches: one hand-over, and one wake-up of the idle
    // workers, for many modules rather than for each.
    std::size_t nPosted = 0;
    std::vector<std::size_t> batch;
    const auto postUpTo = [&](std::size_t nEnd) {
        batch.clear();
        for (; nPosted < std::min(nEnd, positions.size()); ++nPosted) {
            batch.push_back(nPosted);
        }
        if (!batch.empty()) {
            pool.PostAll(batch);
        }
    };
    postUpTo(shape.beforeStart);
    const std::size_t nRefillBelow = std::max<std::size_t>(shape.beforeStart / 2, 1);
    CNameResolver resolver(host.Dirs());
    CPendingUsers users;
    const auto pump = [&host] { host.Pump(); };
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const int i = positions[k];
        beforeModule(i);
        PreparedModule module = pool.Take(k, pump);
        if (nPosted - (k + 1) < nRefillBelow) {
            postUpTo(k + 1 + std::max<std::size_t>(shape.beforeStart, 1));
        }
        // A file created, removed or renamed through the platform since this one was read: it
        // is read again now, as the analysis in turn would find it.
        if (!module.stamp.Holds()) {
            module = prepare(k);
        }
        EnterReferences(list, module.scan, host, list.GetRecord(i)->m_strPath);
        if (host.CancelRequested()) {
            users.AddTo(list);
            return FALSE;
        }
        LinkReferences(list, i, resolver, module.targets, users);
    }
    users.AddTo(list);
    return TRUE;
}
