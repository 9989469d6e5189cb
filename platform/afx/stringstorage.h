// The bytes of a CString: up to 39 of them inside the object itself, longer ones in one heap
// block. DOS paths are short, so most list entries, index keys and names need no block at all.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace kettrix::afx {

class StringStorage {
public:
    static constexpr std::size_t kInline = 39;

    StringStorage() { m_u.inline_[0] = '\0'; }
    StringStorage(const char* pData, std::size_t nSize) : StringStorage() { Assign(pData, nSize); }
    StringStorage(const StringStorage& other) : StringStorage() {
        Assign(other.data(), other.size());
    }
    StringStorage(StringStorage&& other) noexcept
        : m_nLength(other.m_nLength), m_nCapacity(other.m_nCapacity), m_u(other.m_u) {
        other.Reset();
    }
    StringStorage& operator=(const StringStorage& other) {
        if (this != &other) {
            Assign(other.data(), other.size());
        }
        return *this;
    }
    StringStorage& operator=(StringStorage&& other) noexcept {
        if (this != &other) {
            Free();
            m_nLength = other.m_nLength;
            m_nCapacity = other.m_nCapacity;
            m_u = other.m_u;
            other.Reset();
        }
        return *this;
    }
    ~StringStorage() { Free(); }

    std::size_t size() const { return m_nLength; }
    bool empty() const { return m_nLength == 0; }
    // NUL-terminated.
    const char* data() const { return IsInline() ? m_u.inline_ : m_u.pHeap; }
    char* data() { return IsInline() ? m_u.inline_ : m_u.pHeap; }
    std::string_view view() const { return {data(), m_nLength}; }

    // pData may point into this string's own bytes.
    void Assign(const char* pData, std::size_t nSize) {
        if (nSize > m_nCapacity) {
            Replace(nSize, pData, nSize);
        } else if (nSize > 0) {
            std::memmove(data(), pData, nSize);
        }
        SetLength(nSize);
    }
    void Append(const char* pData, std::size_t nSize) {
        const std::size_t nNew = m_nLength + nSize;
        if (nNew > m_nCapacity) {
            Grow(nNew, pData, nSize);
        } else if (nSize > 0) {
            std::memmove(data() + m_nLength, pData, nSize);
        }
        SetLength(nNew);
    }
    // New bytes are ch.
    void Resize(std::size_t nSize, char ch = '\0') {
        if (nSize > m_nCapacity) {
            Grow(nSize, nullptr, 0);
        }
        if (nSize > m_nLength) {
            std::memset(data() + m_nLength, ch, nSize - m_nLength);
        }
        SetLength(nSize);
    }
    void Clear() { SetLength(0); }

private:
    bool IsInline() const { return m_nCapacity == kInline; }
    void SetLength(std::size_t nSize) {
        m_nLength = static_cast<std::uint32_t>(nSize);
        data()[nSize] = '\0';
    }
    void Reset() {
        m_nLength = 0;
        m_nCapacity = kInline;
        m_u.inline_[0] = '\0';
    }
    void Free() {
        if (!IsInline()) {
            delete[] m_u.pHeap;
        }
    }
    // A new block of at least nSize bytes holding the bytes so far, then nAppend more.
    void Grow(std::size_t nSize, const char* pAppend, std::size_t nAppend) {
        const std::size_t nCapacity = std::max(nSize, std::size_t{m_nCapacity} * 2);
        char* pBlock = NewBlock(nCapacity);
        std::memcpy(pBlock, data(), m_nLength);
        if (nAppend > 0) {
            std::memcpy(pBlock + m_nLength, pAppend, nAppend);
        }
        Adopt(pBlock, nCapacity);
    }
    // A new block of exactly nSize bytes holding nCopy bytes from pData.
    void Replace(std::size_t nSize, const char* pData, std::size_t nCopy) {
        char* pBlock = NewBlock(nSize);
        std::memcpy(pBlock, pData, nCopy);
        Adopt(pBlock, nSize);
    }
    static char* NewBlock(std::size_t nCapacity) {
        if (nCapacity >= UINT32_MAX) {
            throw std::length_error("CString too long");
        }
        return new char[nCapacity + 1];
    }
    // Frees the old block only now: the bytes copied may have come from it.
    void Adopt(char* pBlock, std::size_t nCapacity) {
        Free();
        m_u.pHeap = pBlock;
        m_nCapacity = static_cast<std::uint32_t>(nCapacity);
    }

    std::uint32_t m_nLength = 0;
    std::uint32_t m_nCapacity = kInline; // kInline: the bytes are inside
    union Bytes {
        char* pHeap;
        char inline_[kInline + 1];
    } m_u{};
};

} // namespace kettrix::afx
