// The element array behind the framework's CObArray and CWordArray: positions 0 to size-1.
// The first few elements (eight words, two pointers) are held inside the array itself: most
// records of the list link to a handful of others, so their link arrays need no heap block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kettrix::afx {

template <typename Element> class Array {
    static_assert(std::is_trivially_copyable_v<Element>);

public:
    Array() = default;
    Array(const Array& other) { Assign(other); }
    Array(Array&& other) noexcept { Take(other); }
    Array& operator=(const Array& other) {
        if (this != &other) {
            Assign(other);
        }
        return *this;
    }
    Array& operator=(Array&& other) noexcept {
        if (this != &other) {
            RemoveAll();
            Take(other);
        }
        return *this;
    }
    ~Array() { Free(); }

    int GetSize() const { return static_cast<int>(m_nSize); }
    int GetUpperBound() const { return GetSize() - 1; }

    // New positions hold a zero element; a size of 0 releases the storage.
    void SetSize(int nNewSize) {
        if (nNewSize <= 0) {
            RemoveAll();
            return;
        }
        const auto nSize = static_cast<std::size_t>(nNewSize);
        if (nSize > m_nCapacity) {
            Grow(nSize);
        }
        std::fill(GetData() + std::min<std::size_t>(m_nSize, nSize), GetData() + nSize, Element{});
        m_nSize = static_cast<std::uint32_t>(nSize);
    }
    void RemoveAll() {
        Free();
        m_nSize = 0;
        m_nCapacity = kInline;
    }

    Element GetAt(int nIndex) const { return GetData()[nIndex]; }
    void SetAt(int nIndex, Element element) { GetData()[nIndex] = element; }
    Element& operator[](int nIndex) { return GetData()[nIndex]; }
    Element operator[](int nIndex) const { return GetData()[nIndex]; }

    // The elements in order, for reading or writing GetSize() of them at once.
    Element* GetData() { return IsInline() ? m_u.inline_ : m_u.pHeap; }
    const Element* GetData() const { return IsInline() ? m_u.inline_ : m_u.pHeap; }

    // Appends and returns the new element's position.
    int Add(Element element) {
        if (m_nSize == m_nCapacity) {
            Grow(std::size_t{m_nCapacity} * 2);
        }
        GetData()[m_nSize++] = element;
        return GetUpperBound();
    }

private:
    // The elements of the pointer arrays are pointers: their size is meant.
    // NOLINTNEXTLINE(bugprone-sizeof-expression)
    static constexpr std::size_t kElementSize = sizeof(Element);
    static constexpr std::uint32_t kInline = std::max<std::size_t>(16 / kElementSize, 1);

    bool IsInline() const { return m_nCapacity == kInline; }
    void Free() {
        if (!IsInline()) {
            delete[] m_u.pHeap;
        }
    }
    void Grow(std::size_t nCapacity) {
        auto* pBlock = new Element[nCapacity];
        if (m_nSize > 0) {
            std::memcpy(pBlock, GetData(), m_nSize * kElementSize);
        }
        Free();
        m_u.pHeap = pBlock;
        m_nCapacity = static_cast<std::uint32_t>(nCapacity);
    }
    void Assign(const Array& other) {
        SetSize(other.GetSize());
        if (m_nSize > 0) {
            std::memcpy(GetData(), other.GetData(), m_nSize * kElementSize);
        }
    }
    void Take(Array& other) {
        m_nSize = other.m_nSize;
        m_nCapacity = other.m_nCapacity;
        m_u = other.m_u;
        other.m_nSize = 0;
        other.m_nCapacity = kInline;
    }

    std::uint32_t m_nSize = 0;
    std::uint32_t m_nCapacity = kInline; // kInline: the elements are inside
    union Storage {
        Element* pHeap;
        Element inline_[kInline];
    } m_u{};
};

} // namespace kettrix::afx
