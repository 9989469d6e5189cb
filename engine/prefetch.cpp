// The read-ahead workers of the analysis.
#include "engine/prefetch.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sched.h>

namespace {

// The analysing thread (walk, listings, linking) sets the pace: three workers reading ahead keep
// up with it, and more only add hand-overs (measured with bench/rebuild_table).
constexpr unsigned kMostWorkersThatPay = 3;
constexpr std::size_t kFilesAheadPerWorker = 16;
constexpr auto kWaitSlice = std::chrono::milliseconds(20);

} // namespace

unsigned ExtractionWorkers() {
    if (const char* pszJobs = std::getenv("KETTRIX_JOBS")) {
        char* pszEnd = nullptr;
        const unsigned long nJobs = std::strtoul(pszJobs, &pszEnd, 10);
        if (pszEnd != pszJobs && *pszEnd == '\0' && nJobs > 0) {
            return static_cast<unsigned>(std::min<unsigned long>(nJobs, 256));
        }
    }
    cpu_set_t cpus;
    const int nCores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    return std::clamp(static_cast<unsigned>(nCores), 1u, kMostWorkersThatPay);
}

CModulePrefetch::CModulePrefetch(HostFiles files, std::size_t nBlockSize, unsigned nWorkers)
    : m_files(std::move(files)), m_nBlockSize(nBlockSize),
      m_nAhead(kFilesAheadPerWorker * nWorkers) {
    if (nWorkers < 2) {
        return;
    }
    for (unsigned i = 0; i < nWorkers && i < m_files.size(); ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
}

CModulePrefetch::~CModulePrefetch() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_progress.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

void CModulePrefetch::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (RoomAhead() == 0) {
            // A worker that ran out of room sleeps until half the window is free again, so
            // that the hand-overs come in batches rather than one wake-up per file.
            ++m_nIdle;
            m_progress.wait(lock, [this] {
                return m_bStop || m_nNext >= m_files.size() || RoomAhead() >= m_nAhead / 2;
            });
            --m_nIdle;
        }
        if (m_bStop || m_nNext >= m_files.size()) {
            return;
        }
        const std::size_t k = m_nNext++;
        lock.unlock();
        ModuleScan scan = ScanModuleFile(m_files[k], m_nBlockSize);
        lock.lock();
        const std::size_t slot = k - m_nTaken;
        if (m_results.size() <= slot) {
            m_results.resize(slot + 1);
        }
        m_results[slot] = std::move(scan);
        // Only the file the analysis waits for is worth waking it.
        if (slot == 0 && m_bWaiting) {
            m_ready.notify_one();
        }
    }
}

ModuleScan CModulePrefetch::TakeNext(const std::function<void()>& whileWaiting) {
    if (m_workers.empty()) {
        return ScanModuleFile(m_files[m_nTaken++], m_nBlockSize);
    }
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return !m_results.empty() && m_results.front(); };
    while (!ready()) {
        m_bWaiting = true;
        const bool bReady = m_ready.wait_for(lock, kWaitSlice, ready);
        m_bWaiting = false;
        if (!bReady) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    ModuleScan scan = std::move(*m_results.front());
    m_results.pop_front();
    ++m_nTaken;
    const bool bWake = m_nIdle > 0 && RoomAhead() >= m_nAhead / 2;
    lock.unlock();
    if (bWake) {
        m_progress.notify_all();
    }
    return scan;
}
