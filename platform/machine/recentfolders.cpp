// The folder handles of a run, the last few used.
#include "platform/machine/recentfolders.h"

#include <utility>

#include "platform/machine/store.h"

namespace kettrix::machine {

std::uint64_t RecentFolders::Hash(const std::vector<std::string>& real) {
    std::uint64_t hash = real.size();
    for (const std::string& name : real) {
        hash = hash * 31 + std::hash<std::string>{}(name);
    }
    return hash;
}

std::shared_ptr<const Fd> RecentFolders::Find(const std::vector<std::string>& real) {
    const std::uint64_t run = RunScope::Current();
    if (run == 0) {
        return nullptr;
    }
    auto& shard = m_shards.For(Hash(real));
    std::lock_guard lock(shard.mutex);
    for (const Slot& slot : shard.value.slots) {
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
    auto& shard = m_shards.For(Hash(real));
    std::lock_guard lock(shard.mutex);
    Slots& kept = shard.value;
    Slot& slot = kept.slots[kept.next];
    slot.real.assign(real.begin(), real.end());
    old = std::exchange(slot.folder, std::move(folder));
    slot.run = run;
    kept.next = (kept.next + 1) % kept.slots.size();
}

void RecentFolders::Clear() {
    for (auto& shard : m_shards.All()) {
        Slots old; // closed after the lock
        std::lock_guard lock(shard.mutex);
        std::swap(old, shard.value);
    }
}

} // namespace kettrix::machine
