// The read-ahead workers of the module walk.
#include "engine/folderahead.h"

#include <algorithm>

// Shares the reading of folders between the walking thread and the workers through one mutex, a
// stack of patterns and a map of slots. Ask fills both, and a worker moves a slot from Asked
// through Reading to Read. Take removes the slot and returns its reading if that is still current;
// otherwise it reads the folder itself, so a slow worker costs time but never changes the answer.
CFolderReadAhead::CFolderReadAhead(unsigned nWorkers, bool bStamps) : m_bStamps(bStamps) {
    for (unsigned i = 0; nWorkers > 1 && i < nWorkers; ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
}

CFolderReadAhead::~CFolderReadAhead() {
    {
        // The flag is set under the mutex, so a worker that has just tested it cannot go to sleep
        // and miss the wake-up.
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_asked.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

void CFolderReadAhead::Ask(const std::vector<std::string>& patterns) {
    if (m_workers.empty() || patterns.empty()) {
        return;
    }
    unsigned nWake = 0;
    {
        std::lock_guard lock(m_mutex);
        // Workers pop from the back, so A, B, C is pushed as C, B, A and A is read first. A
        // pattern that still has a slot is not queued twice.
        for (auto it = patterns.rbegin(); it != patterns.rend(); ++it) {
            if (m_slots.try_emplace(*it).second) {
                m_next.push_back(*it);
            }
        }
        nWake = std::min<unsigned>(m_nIdle, static_cast<unsigned>(patterns.size()));
    }
    // Waking a sleeping worker is a system call: only as many as there is work for.
    for (unsigned i = 0; i < nWake; ++i) {
        m_asked.notify_one();
    }
}

FolderReading CFolderReadAhead::Take(const std::string& strPattern) {
    if (!m_workers.empty()) {
        std::unique_lock lock(m_mutex);
        const auto it = m_slots.find(strPattern);
        if (it != m_slots.end()) {
            // Only a reading under way is worth waiting for. A slot still in Asked is erased and
            // its folder read here.
            if (it->second.state == State::Reading) {
                m_read.wait(lock, [&] { return it->second.state == State::Read; });
            }
            const bool bRead = it->second.state == State::Read;
            FolderReading reading = std::move(it->second.reading);
            m_slots.erase(it); // a worker that finds it gone leaves it to this thread
            lock.unlock();
            if (bRead && IsCurrent(reading)) {
                return reading;
            }
        }
    }
    return ReadFolder(strPattern, m_bStamps);
}

void CFolderReadAhead::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_nIdle;
        m_asked.wait(lock, [this] { return m_bStop || !m_next.empty(); });
        --m_nIdle;
        if (m_bStop) {
            return;
        }
        const std::string strPattern = std::move(m_next.back());
        m_next.pop_back();
        const auto it = m_slots.find(strPattern);
        // Take erases slots but leaves m_next alone, so a popped pattern may have no slot, or one
        // that is already being read.
        if (it == m_slots.end() || it->second.state != State::Asked) {
            continue;
        }
        it->second.state = State::Reading;
        lock.unlock();
        FolderReading reading = ReadFolder(strPattern, m_bStamps);
        // The slot is looked up again after this, since an Ask during the reading may have
        // rehashed the map and invalidated the iterator.
        lock.lock();
        // The slot stays while it is being read: Take waits for it rather than erasing it.
        Slot& slot = m_slots.at(strPattern);
        slot.reading = std::move(reading);
        slot.state = State::Read;
        m_read.notify_all();
    }
}
