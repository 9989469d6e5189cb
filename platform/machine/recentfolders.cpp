// The folder handles of a run, the last few used.
#include "platform/machine/recentfolders.h"

#include <utility>

#include "platform/machine/store.h"

namespace kettrix::machine {

// Keeps folder handles in shards, each a ring of four slots under its own lock. A slot counts only
// while its run number is the current one, so handles of an ended run are not found, though they
// stay open until their slot is reused or Clear runs. Find returns a shared owner, so a handle
// pushed out meanwhile stays open for its user.
std::shared_ptr<const Fd> RecentFolders::Find(std::uint32_t folder) {
    const std::uint64_t run = RunScope::Current();
    if (run == 0) {
        return nullptr;
    }
    auto& shard = m_shards.For(folder);
    std::lock_guard lock(shard.mutex);
    for (const Slot& slot : shard.value.slots) {
        if (slot.run == run && slot.folder == folder) {
            return slot.handle;
        }
    }
    return nullptr;
}

void RecentFolders::Keep(std::uint32_t folder, std::shared_ptr<const Fd> handle) {
    const std::uint64_t run = RunScope::Current();
    if (run == 0 || !handle || !*handle) {
        return;
    }
    std::shared_ptr<const Fd> old; // closed after the lock: other threads wait for it
    auto& shard = m_shards.For(folder);
    std::lock_guard lock(shard.mutex);
    Slots& kept = shard.value;
    Slot& slot = kept.slots[kept.next];
    slot.folder = folder;
    old = std::exchange(slot.handle, std::move(handle));
    slot.run = run;
    // The next slot to go is the one filled longest ago; Find does not change that order.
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
