// The read-ahead of module files during the walk.
#include "engine/moduleahead.h"

#include <algorithm>

#include "platform/kernel/wholefile.h"

namespace {

// Modules a worker claims at once: every hand-over through the lock may cost a thread switch.
constexpr std::size_t kModulesPerClaim = 8;
// Waking a sleeping worker costs the walking thread more than finding a few modules: a worker
// is woken only for many, and then claims them batch by batch.
constexpr std::size_t kModulesToWake = 128;
// Starting threads costs more than reading a few modules in the analysis: they start once the
// walk has found this many.
constexpr std::size_t kModulesBeforeWorkers = 32;

} // namespace

ReadModule ReadModuleFile(const CString& strPath, std::size_t nBlockSize) {
    ReadModule module;
    module.nBlockSize = nBlockSize;
    module.stamp = ReadingStamp::Before();
    const auto file = kettrix::kernel::HostFileForReading(strPath);
    module.scan = ScanModuleFile(file, nBlockSize, strPath);
    if (file) {
        module.folder = file->place.folder;
    }
    module.stamp.After();
    return module;
}

CModuleReadAhead::CModuleReadAhead(RunThreads threads, std::size_t nBlockSize)
    : m_nBlockSize(nBlockSize), m_nWorkers(threads.nWorkers > 1 ? threads.nWorkers : 0),
      m_nBeforeStart(threads.bAlways ? 1 : kModulesBeforeWorkers) {
}

CModuleReadAhead::~CModuleReadAhead() {
    StopWorkers(m_mutex, m_bStop, m_added, m_workers);
}

void CModuleReadAhead::Add(const CString& strPath) {
    if (m_nWorkers == 0) {
        return;
    }
    // Handed over a batch at a time: the workers take the lock for every claim.
    m_found.push_back(strPath);
    if (m_found.size() >= kModulesPerClaim) {
        HandOver();
    }
}

void CModuleReadAhead::HandOver() {
    bool bStart = false;
    {
        std::lock_guard lock(m_mutex);
        for (CString& strPath : m_found) {
            m_slots.push_back(Slot{std::move(strPath), State::Added, {}});
        }
        bStart = m_workers.empty() && m_slots.size() >= m_nBeforeStart;
        if (m_nIdle > 0 && m_slots.size() - m_nNext >= kModulesToWake) {
            m_added.notify_one();
        }
    }
    m_found.clear();
    for (unsigned i = 0; bStart && i < m_nWorkers; ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
}

void CModuleReadAhead::Finish() {
    {
        std::lock_guard lock(m_mutex);
        m_bFinished = true;
    }
    HandOver();
    m_added.notify_all();
}

bool CModuleReadAhead::Claimable() const {
    const std::size_t nWaiting = m_slots.size() - m_nNext;
    return nWaiting >= kModulesPerClaim || (m_bFinished && nWaiting > 0);
}

ReadModule CModuleReadAhead::Take(std::size_t k, const CString& strPath, std::size_t nBlockSize) {
    std::unique_lock lock(m_mutex);
    if (k < m_slots.size()) {
        m_read.wait(lock, [&] { return m_slots[k].state != State::Reading; });
        const bool bRead = m_slots[k].state == State::Read;
        m_slots[k].state = State::Taken; // a worker leaves it to the caller
        ReadModule reading = std::move(m_slots[k].reading);
        lock.unlock();
        if (bRead && reading.nBlockSize == nBlockSize && reading.stamp.Holds()) {
            return reading;
        }
    } else {
        lock.unlock();
    }
    return ReadModuleFile(strPath, nBlockSize);
}

void CModuleReadAhead::Work() {
    std::vector<std::pair<std::size_t, CString>> claimed;
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_nIdle;
        m_added.wait(lock, [this] { return m_bStop || Claimable(); });
        --m_nIdle;
        if (m_bStop) {
            return;
        }
        claimed.clear();
        for (; m_nNext < m_slots.size() && claimed.size() < kModulesPerClaim; ++m_nNext) {
            if (m_slots[m_nNext].state == State::Added) {
                m_slots[m_nNext].state = State::Reading;
                claimed.emplace_back(m_nNext, m_slots[m_nNext].strPath);
            }
        }
        lock.unlock();
        std::vector<ReadModule> readings;
        readings.reserve(claimed.size());
        for (const auto& [k, strPath] : claimed) {
            readings.push_back(ReadModuleFile(strPath, m_nBlockSize));
        }
        lock.lock();
        for (std::size_t j = 0; j < claimed.size(); ++j) {
            Slot& slot = m_slots[claimed[j].first];
            slot.reading = std::move(readings[j]);
            slot.state = State::Read;
        }
        m_read.notify_all();
    }
}
