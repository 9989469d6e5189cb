// CHyperLinkList: construction, emptying and the read accessors.
#include "linkdb/hyperlinklist.h"

#include <functional>

namespace {

// Frees and reads a list whose records live either in one block from the last load or in
// allocations of their own. Emptying tells the two apart by address, and the link path accessors
// follow positions stored in the records.
constexpr int kMapBlockSize = 10;

} // namespace

CHyperLinkList::CHyperLinkList(EmptyList) : m_mapIndex(kMapBlockSize), m_mapRefs(kMapBlockSize) {
}

CHyperLinkList::~CHyperLinkList() {
    Empty();
}

void CHyperLinkList::Empty() {
    for (int i = 0; i < m_arRecords.GetSize(); ++i) {
        // The block owns its records, so only the others are deleted singly. The test needs the
        // block's address and count, so it must run before both are cleared below.
        if (!IsLoadedRecord(m_arRecords[i])) {
            delete GetRecord(i);
        }
    }
    m_arRecords.SetSize(0);
    m_pLoadedRecords.reset();
    m_nLoadedRecords = 0;
    m_arFreeSlots.SetSize(0);

    for (POSITION pos = m_mapIndex.GetStartPosition(); pos;) {
        CString strPath;
        CObject* pIndex = nullptr;
        m_mapIndex.GetNextAssoc(pos, strPath, pIndex);
        delete pIndex;
    }
    m_mapIndex.RemoveAll();
}

BOOL CHyperLinkList::IsLoadedRecord(const CObject* pRecord) const {
    // std::less orders pointers even into unrelated allocations, where a plain < promises nothing.
    const std::less<const CObject*> before;
    return m_nLoadedRecords > 0 && !before(pRecord, m_pLoadedRecords.get()) &&
           before(pRecord, m_pLoadedRecords.get() + m_nLoadedRecords);
}

int CHyperLinkList::GetLastIndex() const {
    // 0 means either an empty list or a single record.
    return m_arRecords.GetSize() == 0 ? 0 : m_arRecords.GetUpperBound();
}

CString CHyperLinkList::GetPath(int nIndex) const {
    return GetRecord(nIndex)->m_strPath;
}

int CHyperLinkList::GetUsesUpperBound(int nIndex) const {
    return GetRecord(nIndex)->m_wUses.GetUpperBound();
}

int CHyperLinkList::GetUsedByUpperBound(int nIndex) const {
    return GetRecord(nIndex)->m_wUsedBy.GetUpperBound();
}

CString CHyperLinkList::GetUsesPath(int nIndex, int nEntry) const {
    // The stored entry is itself a position in m_arRecords.
    return GetPath(GetRecord(nIndex)->m_wUses[nEntry]);
}

CString CHyperLinkList::GetUsedByPath(int nIndex, int nEntry) const {
    return GetPath(GetRecord(nIndex)->m_wUsedBy[nEntry]);
}
