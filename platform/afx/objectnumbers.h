// The numbers a storing archive gave the classes and objects it wrote, by their address: one
// open table of slots, so that a list of 32,000 records costs no allocation per record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"

namespace kettrix::afx {

class ObjectNumbers {
public:
    ObjectNumbers() : m_slots(kFirstSlots) {}

    // The number of pData, or 0 when it has none yet.
    UINT Find(const void* pData) const {
        const Slot& slot = m_slots[SlotOf(pData)];
        return slot.pData ? slot.nNumber : 0;
    }
    // pData has no number yet.
    void Enter(const void* pData, UINT nNumber) {
        if ((m_nCount + 1) * 2 > m_slots.size()) {
            Grow();
        }
        m_slots[SlotOf(pData)] = {pData, nNumber};
        ++m_nCount;
    }

private:
    struct Slot {
        const void* pData = nullptr;
        UINT nNumber = 0;
    };
    static constexpr std::size_t kFirstSlots = 64;

    // The slot of pData, or the empty slot where it would go.
    std::size_t SlotOf(const void* pData) const {
        const std::size_t nMask = m_slots.size() - 1;
        // Addresses differ in their middle bits; the multiply spreads those over the top ones.
        const std::uint64_t nHash = std::bit_cast<std::uintptr_t>(pData) * 0x9E3779B97F4A7C15ull;
        for (auto nSlot = static_cast<std::size_t>(nHash >> 32) & nMask;;
             nSlot = (nSlot + 1) & nMask) {
            if (!m_slots[nSlot].pData || m_slots[nSlot].pData == pData) {
                return nSlot;
            }
        }
    }
    void Grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.pData) {
                m_slots[SlotOf(slot.pData)] = slot;
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_nCount = 0;
};

} // namespace kettrix::afx
