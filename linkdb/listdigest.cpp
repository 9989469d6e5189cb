// A digest of everything HYPERLINK.HYP is written from: taken at the last load or save, it tells
// with the file's stamp whether the file still holds the list, without reading the file again.
#include <cstdint>
#include <cstring>

#include "linkdb/hyperlinklist.h"

namespace {

// Eight bytes at a time, each mixed in by a multiply and a shift: quick over a list of
// 32,000 paths, and any change to a record changes it in practice. It never leaves the process.
class CDigest {
public:
    void Add(const void* pData, std::size_t nSize) {
        const auto* pByte = static_cast<const unsigned char*>(pData);
        for (; nSize >= sizeof(std::uint64_t); nSize -= sizeof(std::uint64_t)) {
            std::uint64_t nWord = 0;
            std::memcpy(&nWord, pByte, sizeof nWord);
            Mix(nWord);
            pByte += sizeof nWord;
        }
        std::uint64_t nTail = 0;
        if (nSize > 0) {
            std::memcpy(&nTail, pByte, nSize);
        }
        Mix(nTail);
        Mix(nSize); // so that a piece never runs on into the next
    }
    void AddWord(WORD w) { Add(&w, sizeof w); }
    void AddWords(const CWordArray& words) {
        Add(words.GetData(), static_cast<std::size_t>(words.GetSize()) * sizeof(WORD));
    }
    std::uint64_t Value() const { return m_nValue; }

private:
    void Mix(std::uint64_t nWord) {
        m_nValue = (m_nValue ^ nWord) * 0x9E3779B97F4A7C15ull;
        m_nValue ^= m_nValue >> 29;
    }

    std::uint64_t m_nValue = 0xCBF29CE484222325ull;
};

} // namespace

std::uint64_t CHyperLinkList::Digest() const {
    CDigest digest;
    digest.AddWord(static_cast<WORD>(m_arRecords.GetSize()));
    for (int i = 0; i < m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = GetRecord(i);
        digest.Add(pRecord->m_strPath.View().data(), pRecord->m_strPath.View().size());
        digest.Add(&pRecord->m_byStatus, 1);
        digest.AddWords(pRecord->m_wUses);
        digest.AddWords(pRecord->m_wUsedBy);
    }
    digest.AddWords(m_arFreeSlots);
    return digest.Value();
}
