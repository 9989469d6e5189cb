// What tells whether HYPERLINK.HYP still holds the list, without reading the file again: the
// file's stamp and a digest of everything the file is written from, both taken at the last load
// or save.
#include <cstdint>

#include "linkdb/hyperlinklist.h"

namespace {

// 64-bit FNV-1a: quick, and any change to a record changes it in practice.
class CDigest {
public:
    void Add(const void* pData, std::size_t nSize) {
        const auto* pByte = static_cast<const unsigned char*>(pData);
        for (std::size_t i = 0; i < nSize; ++i) {
            m_nValue = (m_nValue ^ pByte[i]) * 0x100000001B3ull;
        }
    }
    void AddWord(WORD w) { Add(&w, sizeof w); }
    void AddWords(const CWordArray& words) {
        AddWord(static_cast<WORD>(words.GetSize()));
        for (int i = 0; i < words.GetSize(); ++i) {
            AddWord(words[i]);
        }
    }
    std::uint64_t Value() const { return m_nValue; }

private:
    std::uint64_t m_nValue = 0xCBF29CE484222325ull;
};

} // namespace

std::uint64_t CHyperLinkList::Digest() const {
    CDigest digest;
    digest.AddWord(static_cast<WORD>(m_arRecords.GetSize()));
    for (int i = 0; i < m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = GetRecord(i);
        const int nLength = pRecord->m_strPath.GetLength();
        digest.AddWord(static_cast<WORD>(nLength));
        digest.Add(static_cast<LPCSTR>(pRecord->m_strPath), static_cast<std::size_t>(nLength));
        digest.Add(&pRecord->m_byStatus, 1);
        digest.AddWords(pRecord->m_wUses);
        digest.AddWords(pRecord->m_wUsedBy);
    }
    digest.AddWords(m_arFreeSlots);
    return digest.Value();
}

BOOL CHyperLinkList::IsFileCurrent(LPCSTR pszDir) const {
    return m_bDigestFile && !IsFileChanged(pszDir) && Digest() == m_nDigestFile;
}
