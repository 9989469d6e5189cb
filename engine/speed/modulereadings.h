// The rebuild's readings of its modules by record position, held from the walk to the analysis.
// Tens of thousands wait at once: they are kept in blocks of a fixed count, so that growing
// neither leaves room unused beyond the last block nor moves those already held, and what the
// modules of one folder read alike (the folder, the block size, the stamp) is kept once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/modulescan.h"

class ModuleReadings {
public:
    // At the next position.
    void Add(ReadModule reading) {
        if (m_count % kPerBlock == 0) {
            m_blocks.push_back(std::make_unique<Kept[]>(kPerBlock));
        }
        if (m_folders.empty() || !m_folders.back().Shares(reading)) {
            m_folders.push_back({std::move(reading.folder), reading.nBlockSize, reading.stamp});
        }
        Kept& kept = Slot(m_count++);
        kept.scan = std::move(reading.scan);
        kept.folder = static_cast<std::uint32_t>(m_folders.size() - 1);
    }
    // Each position once, on any thread: what the walk read, and nothing of its scan kept.
    ReadModule Take(std::size_t position) {
        Kept& kept = Slot(position);
        const Folder& folder = m_folders[kept.folder];
        ReadModule reading;
        reading.scan = std::move(kept.scan);
        kept.scan = ModuleScan();
        reading.folder = folder.folder;
        reading.nBlockSize = folder.nBlockSize;
        reading.stamp = folder.stamp;
        return reading;
    }
    std::size_t size() const { return m_count; }

private:
    static constexpr std::size_t kPerBlock = 256;

    struct Folder {
        std::optional<kettrix::drivescan::ListedFolder> folder;
        std::size_t nBlockSize = 0;
        ReadingStamp stamp;

        bool Shares(const ReadModule& reading) const {
            const bool sameFolder = folder && reading.folder
                                        ? folder->listing == reading.folder->listing &&
                                              folder->store == reading.folder->store
                                        : !folder && !reading.folder;
            return sameFolder && nBlockSize == reading.nBlockSize &&
                   stamp.entryChanges == reading.stamp.entryChanges &&
                   stamp.steady == reading.stamp.steady;
        }
    };
    struct Kept {
        ModuleScan scan;
        std::uint32_t folder = 0; // in m_folders
    };

    Kept& Slot(std::size_t position) {
        return m_blocks[position / kPerBlock][position % kPerBlock];
    }

    std::vector<std::unique_ptr<Kept[]>> m_blocks;
    std::deque<Folder> m_folders; // a run of positions each; thousands, never moved
    std::size_t m_count = 0;
};
