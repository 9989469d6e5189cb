// Slots found by a small number instead of a hashed key: made in chunks that never move, so that
// threads keep reaching the slots they have while others are added.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kettrix::machine {

template <typename Slot> class NumberedSlots {
public:
    NumberedSlots() = default;
    NumberedSlots(const NumberedSlots&) = delete;
    NumberedSlots& operator=(const NumberedSlots&) = delete;
    ~NumberedSlots() {
        for (auto& chunk : m_chunks) {
            delete[] chunk.load(std::memory_order_relaxed);
        }
    }

    // A number no slot had before; 0 is never given.
    std::uint32_t Take() { return m_next.fetch_add(1, std::memory_order_relaxed); }

    // The slot of `number`, made with its chunk on first use; nullptr past the last chunk.
    Slot* At(std::uint32_t number) {
        const std::size_t chunkIndex = number >> kChunkBits;
        if (chunkIndex >= kChunks) {
            return nullptr;
        }
        std::atomic<Slot*>& chunk = m_chunks[chunkIndex];
        Slot* slots = chunk.load(std::memory_order_acquire);
        if (!slots) {
            std::lock_guard lock(m_growMutex);
            slots = chunk.load(std::memory_order_relaxed);
            if (!slots) {
                slots = new Slot[kChunkSize];
                chunk.store(slots, std::memory_order_release);
            }
        }
        return &slots[number & (kChunkSize - 1)];
    }

private:
    static constexpr std::size_t kChunkBits = 10;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;
    static constexpr std::size_t kChunks = std::size_t{1} << 12; // 4 million numbers

    std::array<std::atomic<Slot*>, kChunks> m_chunks{};
    std::mutex m_growMutex;
    std::atomic<std::uint32_t> m_next{1};
};

} // namespace kettrix::machine
