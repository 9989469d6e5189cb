// What the last run knew of each folder, found by the folder's path from any thread: one flat
// table over the known marks and files, with no key strings of its own, as every folder of a
// run asks it once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "winload/otherfiles.h"

namespace kettrix::winload {

class KnownFolders {
public:
    struct Folder {
        const FolderMark* mark = nullptr;          // none when the folder was not known
        std::span<const OtherNeFile* const> files; // in the order they were known
    };

    KnownFolders() = default;
    // Points into `known`, which outlives the table and stays as it is.
    explicit KnownFolders(const OtherFiles& known);

    // The folder's first mark and the files in it.
    Folder Find(std::string_view folder) const;

private:
    struct Known {
        const FolderMark* mark;
        std::uint32_t first; // in m_files
        std::uint32_t count;
    };
    struct Slot {
        std::uint32_t known = 0; // one past the folder's index in m_known; 0 for an empty slot
        std::uint32_t tag = 0;   // the hash's upper bits, so that most misses read no path
    };

    // Where the folder's slot is, or the empty one where it would go.
    std::size_t SlotOf(std::string_view folder, std::uint64_t hash) const;

    std::vector<Known> m_known;
    std::vector<const OtherNeFile*> m_files;          // grouped by folder
    std::vector<Slot> m_slots = std::vector<Slot>(1); // open addressing, a power of two long
};

} // namespace kettrix::winload
