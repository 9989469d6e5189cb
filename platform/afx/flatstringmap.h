// The hash map behind CMapStringToOb: the entries side by side in one array, found through a
// table of slots that holds each entry's hash, so that a lookup touches one slot and one entry
// instead of a chain of separately allocated nodes. Its order of iteration follows the entries,
// which is no order a caller may count on.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/position.h"

namespace kettrix::afx {

template <typename Value> class FlatStringMap {
public:
    // nBlockSize entries fit before the map first grows; it then doubles.
    explicit FlatStringMap(int nBlockSize) { InitHashTable(nBlockSize > 0 ? nBlockSize : 1); }

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    BOOL IsEmpty() const { return m_entries.empty(); }

    BOOL Lookup(const CString& key, Value& rValue) const {
        const std::size_t nSlot = Find(key, std::hash<CString>{}(key));
        if (m_slots[nSlot].nEntry == 0) {
            return FALSE;
        }
        rValue = m_entries[m_slots[nSlot].nEntry - 1].value;
        return TRUE;
    }
    void SetAt(const CString& key, Value newValue) { (*this)[key] = std::move(newValue); }
    // The value of key, entered with a value-initialised one when missing. The reference holds
    // until the next entry is added or removed.
    Value& operator[](const CString& key) { return At(key, HashOf(key)); }
    // The same with the key's hash taken beforehand, for a filling that prefetches.
    Value& At(const CString& key, std::size_t nHash) {
        std::size_t nSlot = Find(key, nHash);
        if (m_slots[nSlot].nEntry == 0) {
            if ((m_entries.size() + 1) * kLoadDenominator > m_slots.size() * kLoadNumerator) {
                Rehash(m_slots.size() * 2);
                nSlot = Find(key, nHash);
            }
            m_entries.push_back({key, Value{}, nHash});
            m_slots[nSlot] = {Tag(nHash), static_cast<std::uint32_t>(m_entries.size())};
        }
        return m_entries[m_slots[nSlot].nEntry - 1].value;
    }
    static std::size_t HashOf(const CString& key) { return std::hash<CString>{}(key); }
    // Starts loading the slot where a key of this hash is looked for: filling a large map, the
    // slot table misses the cache on nearly every entry, and a few entries ahead hide that.
    void Prefetch(std::size_t nHash) const {
        __builtin_prefetch(&m_slots[nHash & (m_slots.size() - 1)]);
    }
    // Makes room for nHashSize entries at once.
    void InitHashTable(UINT nHashSize) {
        m_entries.reserve(nHashSize);
        if (SlotsFor(nHashSize) > m_slots.size()) {
            Rehash(SlotsFor(nHashSize));
        }
    }
    BOOL RemoveKey(const CString& key) {
        std::size_t nSlot = Find(key, std::hash<CString>{}(key));
        const std::uint32_t nEntry = m_slots[nSlot].nEntry;
        if (nEntry == 0) {
            return FALSE;
        }
        // The last entry takes the place of the removed one, so the entries stay dense.
        if (nEntry != m_entries.size()) {
            Entry& last = m_entries.back();
            m_slots[SlotOfLast(last.nHash)].nEntry = nEntry;
            m_entries[nEntry - 1] = std::move(last);
        }
        m_entries.pop_back();
        // Linear probing without markers of removal: each later slot of the run moves back into
        // the gap when its home lies at or before the gap.
        const std::size_t nMask = m_slots.size() - 1;
        for (std::size_t nNext = (nSlot + 1) & nMask; m_slots[nNext].nEntry != 0;
             nNext = (nNext + 1) & nMask) {
            const std::size_t nHome = m_entries[m_slots[nNext].nEntry - 1].nHash & nMask;
            if (((nNext - nHome) & nMask) >= ((nNext - nSlot) & nMask)) {
                m_slots[nSlot] = m_slots[nNext];
                nSlot = nNext;
            }
        }
        m_slots[nSlot] = {};
        return TRUE;
    }
    // Every entry goes; the room stays for the next filling.
    void RemoveAll() {
        m_entries.clear();
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
    }

    // Iteration in no particular order; the map must not change meanwhile.
    POSITION GetStartPosition() const { return ToPosition(0); }
    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, Value& rValue) const {
        const auto nEntry = std::bit_cast<std::uintptr_t>(rNextPosition) - 1;
        rKey = m_entries[nEntry].key;
        rValue = m_entries[nEntry].value;
        rNextPosition = ToPosition(nEntry + 1);
    }

private:
    struct Entry {
        CString key;
        Value value;
        std::size_t nHash;
    };
    struct Slot {
        std::uint32_t nTag = 0;   // the high half of the entry's hash
        std::uint32_t nEntry = 0; // its position in m_entries plus one; 0 for an empty slot
    };
    // At most three slots in four hold an entry.
    static constexpr std::size_t kLoadNumerator = 3;
    static constexpr std::size_t kLoadDenominator = 4;

    // The slot's home comes from the low bits, so the tag is taken from the high ones.
    static std::uint32_t Tag(std::size_t nHash) {
        return static_cast<std::uint32_t>(std::uint64_t{nHash} >> 32);
    }
    static std::size_t SlotsFor(std::size_t nEntries) {
        return std::bit_ceil(std::max<std::size_t>(
            (nEntries * kLoadDenominator + kLoadNumerator - 1) / kLoadNumerator, 8));
    }

    // The slot of key, or the empty slot where it would go.
    std::size_t Find(const CString& key, std::size_t nHash) const {
        const std::size_t nMask = m_slots.size() - 1;
        for (std::size_t nSlot = nHash & nMask;; nSlot = (nSlot + 1) & nMask) {
            const Slot& slot = m_slots[nSlot];
            if (slot.nEntry == 0 ||
                (slot.nTag == Tag(nHash) && m_entries[slot.nEntry - 1].key == key)) {
                return nSlot;
            }
        }
    }
    // The slot that holds the last entry.
    std::size_t SlotOfLast(std::size_t nHash) const {
        const std::size_t nMask = m_slots.size() - 1;
        std::size_t nSlot = nHash & nMask;
        while (m_slots[nSlot].nEntry != m_entries.size()) {
            nSlot = (nSlot + 1) & nMask;
        }
        return nSlot;
    }
    void Rehash(std::size_t nSlots) {
        m_slots.assign(nSlots, Slot{});
        const std::size_t nMask = nSlots - 1;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            std::size_t nSlot = m_entries[i].nHash & nMask;
            while (m_slots[nSlot].nEntry != 0) {
                nSlot = (nSlot + 1) & nMask;
            }
            m_slots[nSlot] = {Tag(m_entries[i].nHash), static_cast<std::uint32_t>(i + 1)};
        }
    }
    POSITION ToPosition(std::size_t nEntry) const {
        return nEntry < m_entries.size() ? std::bit_cast<POSITION>(std::uintptr_t{nEntry + 1})
                                         : nullptr;
    }

    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots;
};

} // namespace kettrix::afx
