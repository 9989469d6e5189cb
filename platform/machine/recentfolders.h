// Within a run, the handles of the folders used last: the files of one folder, read one after
// another, the details asked for right after a listing and the subfolders listed after it reach
// the folder without opening it again each time. Kept in shards by folder, a few per shard, so
// that the threads of a run, each in its own folders, neither wait for each other nor push each
// other's handles out. Few in all: a process's table of open files that grows while threads
// share it waits for the kernel's grace period at each doubling (some 10 ms a time), which 256
// handles instead of these 64 cost a run with workers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/base/sharded.h"
#include "platform/machine/confined.h"

namespace kettrix::machine {

class RecentFolders {
public:
    // The handle kept for the folder numbered `folder` by its store in this run; nullptr
    // outside runs and when none is kept.
    std::shared_ptr<const Fd> Find(std::uint32_t folder);
    // Keeps a handle for the rest of the run, in place of the one used longest ago.
    void Keep(std::uint32_t folder, std::shared_ptr<const Fd> handle);
    // Lets every handle go: a folder was renamed or removed.
    void Clear();

private:
    struct Slot {
        std::uint32_t folder = 0;
        std::shared_ptr<const Fd> handle;
        std::uint64_t run = 0;
    };

    struct Slots {
        std::array<Slot, 4> slots;
        std::size_t next = 0;
    };
    using Shards = base::Sharded<Slots, 16>;

    Shards m_shards;
};

} // namespace kettrix::machine
