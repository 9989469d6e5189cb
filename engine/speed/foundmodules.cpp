// The update's found set.
#include "engine/speed/foundmodules.h"

#include "engine/speed/probememo.h"

FoundModules::FoundModules(const CHyperLinkList& list)
    : m_list(list), m_memoLines(static_cast<std::size_t>(list.m_arRecords.GetSize()), kNotMet) {
    static_assert(kNotMet != ProbeMemo::kNoLine);
}

void FoundModules::Take(std::string_view path, std::size_t memoLine) {
    const int r = RecordOf(path);
    if (r >= 0) {
        std::size_t& line = m_memoLines[static_cast<std::size_t>(r)];
        // Met twice: a memo line found once is kept, as the memo keeps what it noted.
        if (line == kNotMet || memoLine != ProbeMemo::kNoLine) {
            line = memoLine;
        }
        return;
    }
    if (m_newSeen.contains(path)) {
        return;
    }
    m_newPaths.emplace_back(path);
    m_newSeen.insert(m_newPaths.back());
}

int FoundModules::RecordOf(std::string_view path) {
    const int nRecords = m_list.m_arRecords.GetSize();
    while (m_nNext < nRecords && m_list.GetRecord(m_nNext)->m_byStatus == RECORD_STATE_FREE) {
        ++m_nNext;
    }
    if (m_nNext < nRecords && m_list.GetRecord(m_nNext)->m_strPath.View() == path) {
        return m_nNext++;
    }
    CObject* pIndex = nullptr;
    if (!m_list.m_mapIndex.Lookup(CString(path.data(), static_cast<int>(path.size())), pIndex)) {
        return -1;
    }
    const int r = static_cast<const CLinkIndex*>(pIndex)->m_nIndex;
    // A free slot holds no module: its path is a new one, as the records say.
    if (r >= nRecords || m_list.GetRecord(r)->m_byStatus == RECORD_STATE_FREE) {
        return -1;
    }
    m_nNext = r + 1;
    return r;
}
