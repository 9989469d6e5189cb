// Moving the list to and from HYPERLINK.HYP in a given directory.
#include "linkdb/hyperlinklist.h"
#include "linkdb/hypformat.h"

namespace format = kettrix::linkdb::format;

namespace {

// Shows the wait cursor until the scope ends, then puts back the cursor it replaced.
class CWaitCursorScope {
public:
    CWaitCursorScope() : m_hPrevious(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~CWaitCursorScope() { SetCursor(m_hPrevious); }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    HCURSOR m_hPrevious;
};

// Empties the list on every way out of a load that does not reach its end, so that a rejected
// or failed load never leaves a partly read list behind.
class CEmptyUnlessLoaded {
public:
    explicit CEmptyUnlessLoaded(CHyperLinkList& list) : m_pList(&list) {}
    ~CEmptyUnlessLoaded() {
        if (m_pList) {
            m_pList->Empty();
        }
    }
    CEmptyUnlessLoaded(const CEmptyUnlessLoaded&) = delete;
    CEmptyUnlessLoaded& operator=(const CEmptyUnlessLoaded&) = delete;
    void Loaded() { m_pList = nullptr; }

private:
    CHyperLinkList* m_pList;
};

[[noreturn]] void Reject(int cause, DWORD dwOffset) {
    throw CArchiveException(cause, dwOffset);
}

// Every entry of a list of positions that ends at dwEndOffset in the file must be below
// nRecords.
void CheckPositions(const CWordArray& positions, DWORD dwEndOffset, int nRecords) {
    for (int i = 0; i < positions.GetSize(); ++i) {
        if (positions[i] >= nRecords) {
            const auto nAfter = static_cast<DWORD>(positions.GetSize() - i);
            Reject(CArchiveException::badIndex, dwEndOffset - nAfter * format::kPositionSize);
        }
    }
}

CString FileName(LPCSTR pszDir, LPCSTR pszName) {
    return CString(pszDir) + pszName;
}

} // namespace

BOOL CHyperLinkList::Load(LPCSTR pszDir) {
    CWaitCursorScope waitCursor;
    CFile file;
    CFileException openError;
    if (!file.Open(FileName(pszDir, format::kFileName), CFile::modeRead | CFile::shareCompat,
                   &openError)) {
        m_lastLoadError = {CListLoadError::open, openError.m_cause, 0};
        return FALSE;
    }
    // A read error fails the load like a damaged file: the list stays empty and the user is
    // asked, where the error would otherwise end the program.
    try {
        return LoadFrom(file);
    } catch (const CFileException& e) {
        m_lastLoadError = {CListLoadError::read, e.m_cause, 0};
        return FALSE;
    }
}

BOOL CHyperLinkList::LoadFrom(CFile& file, CArchiveException* pError) {
    CEmptyUnlessLoaded emptyUnlessLoaded(*this);
    try {
        CArchive ar(&file, CArchive::load);
        ReadRecords(ar);
        ReadFreeSlots(ar);
        ar.Close();
    } catch (const CArchiveException& e) {
        m_lastLoadError = {CListLoadError::rejected, e.m_cause, e.m_dwOffset};
        if (pError) {
            *pError = e;
        }
        return FALSE;
    }
    BuildIndex();
    emptyUnlessLoaded.Loaded();
    m_lastLoadError = {};
    return TRUE;
}

void CHyperLinkList::ReadRecords(CArchive& ar) {
    const DWORD dwCountOffset = ar.GetPosition();
    WORD nRecords = 0;
    ar >> nRecords;
    if (nRecords > format::kMaxRecords) {
        Reject(CArchiveException::badIndex, dwCountOffset);
    }
    if (ar.GetBytesLeft() < nRecords * format::kMinRecordEntrySize) {
        Reject(CArchiveException::endOfFile, dwCountOffset);
    }
    m_arRecords.SetSize(nRecords);
    for (int i = 0; i < nRecords; ++i) {
        const DWORD dwEntryOffset = ar.GetPosition();
        const UINT nNumber = ar.GetNextObjectNumber();
        CObject* pObject = ar.ReadObject(&CHyperLinkData::classCHyperLinkData);
        // Only a new record may fill a position: no empty positions, no record twice.
        if (!pObject || ar.GetNextObjectNumber() == nNumber) {
            Reject(CArchiveException::badIndex, dwEntryOffset);
        }
        m_arRecords[i] = pObject;

        // The used-by list ends the entry and the uses list stands before its count.
        const CHyperLinkData* pRecord = GetRecord(i);
        const DWORD dwEnd = ar.GetPosition();
        const DWORD dwUsesEnd =
            dwEnd - format::kCountSize -
            static_cast<DWORD>(pRecord->m_wUsedBy.GetSize()) * format::kPositionSize;
        CheckPositions(pRecord->m_wUses, dwUsesEnd, nRecords);
        CheckPositions(pRecord->m_wUsedBy, dwEnd, nRecords);
    }
}

void CHyperLinkList::ReadFreeSlots(CArchive& ar) {
    m_arFreeSlots.Serialize(ar);
    CheckPositions(m_arFreeSlots, ar.GetPosition(), m_arRecords.GetSize());
}

void CHyperLinkList::BuildIndex() {
    m_mapIndex.InitHashTable(static_cast<UINT>(m_arRecords.GetSize()));
    for (int i = 0; i < m_arRecords.GetSize(); ++i) {
        const CString& strPath = GetRecord(i)->m_strPath;
        if (strPath.IsEmpty()) {
            continue;
        }
        // A path met again replaces the earlier entry.
        CObject*& pIndex = m_mapIndex[strPath];
        delete pIndex;
        pIndex = new CLinkIndex(static_cast<WORD>(i));
    }
}

BOOL CHyperLinkList::Save(LPCSTR pszDir) {
    const CString strFileName = FileName(pszDir, format::kFileName);
    const CString strNewFileName = FileName(pszDir, format::kNewFileName);
    CFile file;
    if (!file.Open(strNewFileName, CFile::modeCreate | CFile::modeWrite | CFile::shareCompat)) {
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store);
        WriteRecords(ar);
        m_arFreeSlots.Serialize(ar);
        ar.Close();
        file.Flush();
        file.Close();
        CFile::Rename(strNewFileName, strFileName);
    } catch (const CException&) {
        file.Abort();
        OFSTRUCT of;
        OpenFile(strNewFileName, &of, OF_DELETE);
        return FALSE;
    }
    return TRUE;
}

void CHyperLinkList::WriteRecords(CArchive& ar) const {
    ar << static_cast<WORD>(m_arRecords.GetSize());
    for (int i = 0; i < m_arRecords.GetSize(); ++i) {
        ar.WriteObject(m_arRecords[i]);
    }
}
