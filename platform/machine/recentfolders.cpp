// The folder handles of a run, the last few used.
#include "platform/machine/recentfolders.h"

#include <utility>

#include "platform/machine/store.h"

namespace kettrix::machine {

std::shared_ptr<const Fd> RecentFolders::Find(const std::vector<std::string>& real) {
    const std::uint64_t run = RunScope::Current();
    if (run == 0) {
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    for (const Slot& slot : m_slots) {
        if (slot.run == run && slot.real == real) {
            return slot.folder;
        }
    }
    return nullptr;
}

void RecentFolders::Keep(const std::vector<std::string>& real, std::shared_ptr<const Fd> folder) {
    const std::uint64_t run = RunScope::Current();
    if (run == 0 || !folder || !*folder) {
        return;
    }
    std::shared_ptr<const Fd> old; // closed after the lock: other threads wait for it
    std::lock_guard lock(m_mutex);
    Slot& slot = m_slots[m_next];
    slot.real.assign(real.begin(), real.end());
    old = std::exchange(slot.folder, std::move(folder));
    slot.run = run;
    m_next = (m_next + 1) % m_slots.size();
}

void RecentFolders::Clear() {
    decltype(m_slots) old; // closed after the lock
    std::lock_guard lock(m_mutex);
    old.swap(m_slots);
}

} // namespace kettrix::machine
