// A digest of everything HYPERLINK.HYP is written from: taken at the last load or save, it tells
// with the file's stamp whether the file still holds the list, without reading the file again.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "linkdb/hyperlinklist.h"

namespace {

// Eight bytes at a time, each mixed in by a multiply and a shift: quick over a list of
// 32,000 paths, and any change to a record changes it in practice. It never leaves the process.
class CDigest {
public:
    void Mix(std::uint64_t nWord) {
        m_nValue = (m_nValue ^ nWord) * 0x9E3779B97F4A7C15ull;
        m_nValue ^= m_nValue >> 29;
    }
    // Bytes whose count went in before them: the last word is only padded with zeros, and no
    // piece runs on into the next.
    void AddBytes(const void* pData, std::size_t nSize) {
        const auto* pByte = static_cast<const unsigned char*>(pData);
        for (; nSize >= sizeof(std::uint64_t); nSize -= sizeof(std::uint64_t)) {
            std::uint64_t nWord = 0;
            std::memcpy(&nWord, pByte, sizeof nWord);
            Mix(nWord);
            pByte += sizeof nWord;
        }
        if (nSize > 0) {
            std::uint64_t nTail = 0;
            std::memcpy(&nTail, pByte, nSize);
            Mix(nTail);
        }
    }
    void AddWords(const CWordArray& words) {
        AddBytes(words.GetData(), static_cast<std::size_t>(words.GetSize()) * sizeof(WORD));
    }
    std::uint64_t Value() const { return m_nValue; }

private:
    std::uint64_t m_nValue = 0xCBF29CE484222325ull;
};

std::uint64_t Pair(std::size_t nLow, std::size_t nHigh) {
    return static_cast<std::uint32_t>(nLow) | std::uint64_t{static_cast<std::uint32_t>(nHigh)}
                                                  << 32;
}

// Each record on its own, from its lengths on: the records' digests do not wait for one
// another, so the processor works on several at once.
std::uint64_t RecordDigest(const CHyperLinkData& record) {
    const std::string_view path = record.m_strPath.View();
    CDigest digest;
    digest.Mix(Pair(path.size(), record.m_byStatus));
    digest.Mix(Pair(static_cast<std::size_t>(record.m_wUses.GetSize()),
                    static_cast<std::size_t>(record.m_wUsedBy.GetSize())));
    digest.AddBytes(path.data(), path.size());
    digest.AddWords(record.m_wUses);
    digest.AddWords(record.m_wUsedBy);
    return digest.Value();
}

} // namespace

std::uint64_t CHyperLinkList::Digest() const {
    CDigest digest;
    digest.Mix(static_cast<std::uint64_t>(m_arRecords.GetSize()));
    for (int i = 0; i < m_arRecords.GetSize(); ++i) {
        digest.Mix(RecordDigest(*GetRecord(i)));
    }
    digest.Mix(static_cast<std::uint64_t>(m_arFreeSlots.GetSize()));
    digest.AddWords(m_arFreeSlots);
    return digest.Value();
}
