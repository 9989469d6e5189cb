// The folder handles of a run, the last few used.
#include "platform/machine/recentfolders.h"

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
    std::lock_guard lock(m_mutex);
    Slot& slot = m_slots[m_next];
    slot.real.assign(real.begin(), real.end());
    slot.folder = std::move(folder);
    slot.run = run;
    m_next = (m_next + 1) % m_slots.size();
}

void RecentFolders::Clear() {
    std::lock_guard lock(m_mutex);
    m_slots = {};
}

} // namespace kettrix::machine
