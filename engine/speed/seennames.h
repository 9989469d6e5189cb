// The names one module's byte scan has given so far: each fits a key of two words, kept in an
// open table that the thread's next module uses again, so that a name costs no block of memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class SeenNames {
public:
    // The longest name a key holds; longer ones are not to be given.
    static constexpr std::size_t kLongest = 15;

    // Forgets every name and keeps the table.
    void Clear() {
        for (const std::size_t slot : m_used) {
            m_slots[slot] = Key{};
        }
        m_used.clear();
    }

    // Whether the name is new since the last Clear; it is seen from now on.
    bool Insert(std::string_view name) {
        const Key key = KeyOf(name);
        if ((m_used.size() + 1) * 2 > m_slots.size()) {
            Grow();
        }
        return Place(key);
    }

private:
    // The name's bytes, zero-padded, with its length in the last byte: no key of a name is all
    // zero, which marks a free slot.
    struct Key {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool operator==(const Key&) const = default;
    };

    static Key KeyOf(std::string_view name) {
        std::array<unsigned char, 16> bytes{};
        const std::size_t size = name.size() < kLongest ? name.size() : kLongest;
        std::memcpy(bytes.data(), name.data(), size);
        bytes[15] = static_cast<unsigned char>(size);
        Key key;
        std::memcpy(&key.low, bytes.data(), 8);
        std::memcpy(&key.high, bytes.data() + 8, 8);
        return key;
    }

    bool Place(const Key& key) {
        const std::size_t mask = m_slots.size() - 1;
        const std::uint64_t mixed =
            (key.low ^ (key.high * 0x9E3779B97F4A7C15u)) * 0xFF51AFD7ED558CCDu;
        for (std::size_t slot = static_cast<std::size_t>(mixed >> 32) & mask;;
             slot = (slot + 1) & mask) {
            if (m_slots[slot] == key) {
                return false;
            }
            if (m_slots[slot] == Key{}) {
                m_slots[slot] = key;
                m_used.push_back(slot);
                return true;
            }
        }
    }

    void Grow() {
        std::vector<Key> keys;
        keys.reserve(m_used.size());
        for (const std::size_t slot : m_used) {
            keys.push_back(m_slots[slot]);
        }
        m_slots.assign(m_slots.empty() ? 64 : m_slots.size() * 2, Key{});
        m_used.clear();
        for (const Key& key : keys) {
            Place(key);
        }
    }

    std::vector<Key> m_slots;        // a power of two of them, at most half in use
    std::vector<std::size_t> m_used; // the slots in use, to clear
};
