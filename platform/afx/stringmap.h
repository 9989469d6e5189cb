// The hash map behind CMapStringToString: keys compared byte for byte. It stays the standard
// library's node map because the engine links a module's names in this map's order of
// iteration, which follows its buckets: another map would put the links of a list in another
// order.
#pragma once

#include <bit>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/afx/cstring.h"
#include "platform/afx/position.h"

namespace kettrix::afx {

template <typename Value> class StringMap {
public:
    // nBlockSize entries fit before the map first grows; it then grows geometrically, so that
    // filling it stays linear.
    explicit StringMap(int nBlockSize) { m_map.reserve(nBlockSize > 0 ? nBlockSize : 1); }

    int GetCount() const { return static_cast<int>(m_map.size()); }
    BOOL IsEmpty() const { return m_map.empty(); }

    BOOL Lookup(const CString& key, Value& rValue) const {
        const auto found = m_map.find(key);
        if (found == m_map.end()) {
            return FALSE;
        }
        rValue = found->second;
        return TRUE;
    }
    void SetAt(const CString& key, Value newValue) {
        m_map.insert_or_assign(key, std::move(newValue));
    }
    Value& operator[](const CString& key) { return m_map[key]; }
    // Makes room for nHashSize entries at once; for an empty map about to be filled.
    void InitHashTable(UINT nHashSize) { m_map.reserve(nHashSize); }
    BOOL RemoveKey(const CString& key) { return m_map.erase(key) ? TRUE : FALSE; }
    void RemoveAll() { m_map.clear(); }

    // Iteration in no particular order; the map must not change meanwhile.
    POSITION GetStartPosition() const { return ToPosition(m_map.begin()); }
    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, Value& rValue) const {
        auto it = std::bit_cast<Iterator>(rNextPosition);
        rKey = it->first;
        rValue = it->second;
        rNextPosition = ToPosition(++it);
    }

private:
    // Not noexcept on purpose: the standard library then keeps each key's hash in its entry,
    // so that a lookup or insertion passing other entries of a bucket compares hashes instead
    // of hashing those keys again (a list of 32,000 paths spent a seventh of its load there).
    struct KeyHash {
        std::size_t operator()(const CString& key) const { return std::hash<CString>{}(key); }
    };
    using Map = std::unordered_map<CString, Value, KeyHash>;
    using Iterator = typename Map::const_iterator;
    // A position is the iterator itself, so that the next entry is one step on rather than a
    // lookup of the key again.
    static_assert(sizeof(Iterator) == sizeof(void*) && std::is_trivially_copyable_v<Iterator>);

    POSITION ToPosition(Iterator it) const {
        return it == m_map.end() ? nullptr : std::bit_cast<POSITION>(it);
    }

    Map m_map;
};

} // namespace kettrix::afx
