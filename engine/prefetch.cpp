// The read-ahead workers of the analysis.
#include "engine/prefetch.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::size_t kModulesAheadPerWorker = 64;
constexpr std::size_t kModulesPerClaim = 8;
// Starting threads costs more than preparing a few modules on the analysing thread.
constexpr std::size_t kModulesBeforeWorkers = 32;
constexpr auto kWaitSlice = std::chrono::milliseconds(20);

} // namespace

CModulePrefetch::CModulePrefetch(std::size_t nModules, Prepare prepare, RunThreads threads)
    : m_nModules(nModules), m_prepare(std::move(prepare)),
      m_nAhead(kModulesAheadPerWorker * threads.nWorkers) {
    if (threads.nWorkers < 2 || (!threads.bAlways && m_nModules < kModulesBeforeWorkers)) {
        return;
    }
    for (unsigned i = 0; i < threads.nWorkers && i < m_nModules; ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
}

CModulePrefetch::~CModulePrefetch() {
    StopWorkers(m_mutex, m_bStop, m_progress, m_workers);
}

void CModulePrefetch::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (RoomAhead() == 0) {
            // A worker that ran out of room sleeps until half the window is free again, so
            // that the hand-overs come in batches rather than one wake-up per module.
            ++m_nIdle;
            m_progress.wait(lock, [this] {
                return m_bStop || m_nNext >= m_nModules || RoomAhead() >= m_nAhead / 2;
            });
            --m_nIdle;
        }
        if (m_bStop || m_nNext >= m_nModules) {
            return;
        }
        // A few modules per claim: every hand-over through the lock may cost a thread switch.
        PrepareNext(lock, kModulesPerClaim);
    }
}

void CModulePrefetch::PrepareNext(std::unique_lock<std::mutex>& lock, std::size_t nMost) {
    const std::size_t k = m_nNext;
    const std::size_t n = std::min({nMost, RoomAhead(), m_nModules - k});
    m_nNext += n;
    std::vector<PreparedModule> spent = m_spent.TakeHandedOver();
    lock.unlock();
    spent.clear();
    std::vector<PreparedModule> batch;
    batch.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        batch.push_back(m_prepare(k + j));
    }
    lock.lock();
    const std::size_t slot = k - m_nTaken;
    if (m_results.size() < slot + n) {
        m_results.resize(slot + n);
    }
    for (std::size_t j = 0; j < n; ++j) {
        m_results[slot + j] = std::move(batch[j]);
    }
    // Only the module the analysis waits for is worth waking it.
    if (slot == 0 && m_bWaiting) {
        m_ready.notify_one();
    }
}

void CModulePrefetch::Spent(PreparedModule&& module) {
    if (!m_workers.empty()) {
        m_spent.Keep(std::move(module));
    }
}

PreparedModule CModulePrefetch::TakeNext(const std::function<void()>& whileWaiting) {
    if (m_workers.empty()) {
        return m_prepare(m_nTaken++);
    }
    if (m_inHand.empty()) {
        TakeReady(whileWaiting);
    }
    PreparedModule module = std::move(m_inHand.front());
    m_inHand.pop_front();
    return module;
}

void CModulePrefetch::TakeReady(const std::function<void()>& whileWaiting) {
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return !m_results.empty() && m_results.front(); };
    while (!ready()) {
        // Rather than sleep, the analysing thread prepares a module further on itself: the
        // workers may be the slower side, and a thread woken costs more than one kept busy.
        if (m_nNext < m_nModules && RoomAhead() > 0) {
            PrepareNext(lock, 1);
            continue;
        }
        m_bWaiting = true;
        const bool bReady = m_ready.wait_for(lock, kWaitSlice, ready);
        m_bWaiting = false;
        if (!bReady) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    m_spent.HandOver();
    while (ready()) {
        m_inHand.push_back(std::move(*m_results.front()));
        m_results.pop_front();
        ++m_nTaken;
    }
    const bool bWake = m_nIdle > 0 && RoomAhead() >= m_nAhead / 2;
    lock.unlock();
    if (bWake) {
        m_progress.notify_all();
    }
}
