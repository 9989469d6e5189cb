// The rebuild's readings of its modules by record position, held from the walk to the analysis.
// Tens of thousands wait at once: they are kept in blocks of a fixed count, so that growing
// neither leaves room unused beyond the last block nor moves those already held.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/modulescan.h"

class ModuleReadings {
public:
    // At the next position.
    void Add(ReadModule reading) {
        if (m_count % kPerBlock == 0) {
            m_blocks.push_back(std::make_unique<ReadModule[]>(kPerBlock));
        }
        Slot(m_count++) = std::move(reading);
    }
    // Each position once, on any thread: what the walk read, and nothing of it kept.
    ReadModule Take(std::size_t position) {
        ReadModule reading = std::move(Slot(position));
        Slot(position) = ReadModule();
        return reading;
    }
    std::size_t size() const { return m_count; }

private:
    static constexpr std::size_t kPerBlock = 256;

    ReadModule& Slot(std::size_t position) {
        return m_blocks[position / kPerBlock][position % kPerBlock];
    }

    std::vector<std::unique_ptr<ReadModule[]>> m_blocks;
    std::size_t m_count = 0;
};
