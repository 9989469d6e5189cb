// Within a run, the handles of the folders used last: the files of one folder, read one after
// another, and the details asked for right after a listing, reach the folder without opening it
// again each time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/machine/confined.h"

namespace kettrix::machine {

class RecentFolders {
public:
    // The handle kept for the folder at `real` (host names from the root) in this run; nullptr
    // outside runs and when none is kept.
    std::shared_ptr<const Fd> Find(const std::vector<std::string>& real);
    // Keeps a handle for the rest of the run, in place of the one used longest ago.
    void Keep(const std::vector<std::string>& real, std::shared_ptr<const Fd> folder);
    // Lets every handle go: a folder was renamed or removed.
    void Clear();

private:
    struct Slot {
        std::vector<std::string> real;
        std::shared_ptr<const Fd> folder;
        std::uint64_t run = 0;
    };

    std::mutex m_mutex;
    std::array<Slot, 8> m_slots;
    std::size_t m_next = 0;
};

} // namespace kettrix::machine
