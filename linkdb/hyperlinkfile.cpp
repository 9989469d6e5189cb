// Moving the list to and from HYPERLINK.HYP in a given directory.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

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

// Every link stands on both sides: j in the uses of i exactly when i is in the used-by of j.
// The first record with a link the other side does not hold is rejected at its entry.
void CheckLinks(const CHyperLinkList& list, const std::vector<DWORD>& entryOffsets) {
    // Each link as one number (from << 16 | to), sorted once: the list can hold 100,000 links,
    // and a tree of nodes per link made this check a tenth of loading.
    auto key = [](WORD wFrom, WORD wTo) { return std::uint32_t{wFrom} << 16 | wTo; };
    std::vector<std::uint32_t> uses;
    std::vector<std::uint32_t> usedBy;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        for (int k = 0; k < pRecord->m_wUses.GetSize(); ++k) {
            uses.push_back(key(static_cast<WORD>(i), pRecord->m_wUses[k]));
        }
        for (int k = 0; k < pRecord->m_wUsedBy.GetSize(); ++k) {
            usedBy.push_back(key(pRecord->m_wUsedBy[k], static_cast<WORD>(i)));
        }
    }
    std::sort(uses.begin(), uses.end());
    std::sort(usedBy.begin(), usedBy.end());
    auto holds = [](const std::vector<std::uint32_t>& links, std::uint32_t link) {
        return std::binary_search(links.begin(), links.end(), link);
    };
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        const auto wI = static_cast<WORD>(i);
        for (int k = 0; k < pRecord->m_wUses.GetSize(); ++k) {
            if (!holds(usedBy, key(wI, pRecord->m_wUses[k]))) {
                Reject(format::kOneWayLink, entryOffsets[i]);
            }
        }
        for (int k = 0; k < pRecord->m_wUsedBy.GetSize(); ++k) {
            if (!holds(uses, key(pRecord->m_wUsedBy[k], wI))) {
                Reject(format::kOneWayLink, entryOffsets[i]);
            }
        }
    }
}

// Every free slot is a removed record, listed once: an update gives it to a new module, which
// would otherwise take over another module's record or links.
// One record per module: a second record of a path would be linked and removed apart from the
// first, and the index would see only one of them.
void CheckPaths(const CHyperLinkList& list, const std::vector<DWORD>& entryOffsets) {
    std::unordered_set<std::string_view> paths;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CString& strPath = list.GetRecord(i)->m_strPath;
        if (!strPath.IsEmpty() && !paths.insert(strPath.View()).second) {
            Reject(format::kDuplicatePath, entryOffsets[static_cast<std::size_t>(i)]);
        }
    }
}

void CheckFreeSlots(const CHyperLinkList& list, DWORD dwEndOffset) {
    std::set<WORD> seen;
    const int nSlots = list.m_arFreeSlots.GetSize();
    for (int i = 0; i < nSlots; ++i) {
        const WORD wSlot = list.m_arFreeSlots[i];
        const CHyperLinkData* pRecord = list.GetRecord(wSlot);
        if (pRecord->m_byStatus != 2 || !pRecord->m_strPath.IsEmpty() ||
            pRecord->m_wUses.GetSize() || pRecord->m_wUsedBy.GetSize() ||
            !seen.insert(wSlot).second) {
            Reject(format::kBadFreeSlot,
                   dwEndOffset - static_cast<DWORD>(nSlots - i) * format::kPositionSize);
        }
    }
}

// The stamp of the file open in file, or an empty one.
FILESTAMP StampOf(const CFile& file) {
    FILESTAMP stamp;
    GetFileStamp(file.m_hFile, &stamp);
    return stamp;
}

// A new file beside the list under a name nothing holds: a stale or planted file of that name
// is never written to, and no two savers share one.
BOOL CreateNewFile(LPCSTR pszDir, CFile& file, CString& strName, CFileException* pError) {
    const UINT nStart = GetTickCount();
    for (UINT nTry = 0; nTry < 64; ++nTry) {
        CString strFile;
        strFile.Format(format::kNewFileFormat, (nStart + nTry) % format::kNewFileNumbers);
        strName = FileName(pszDir, strFile);
        if (file.Open(strName, CFile::modeCreateNew, pError)) {
            return TRUE;
        }
        if (pError && pError->m_lOsError != ERROR_FILE_EXISTS) {
            return FALSE;
        }
    }
    return FALSE;
}

} // namespace

BOOL CHyperLinkList::Load(LPCSTR pszDir) {
    CWaitCursorScope waitCursor;
    CFile file;
    m_stampFile = FILESTAMP();
    m_bDigestFile = false;
    CFileException openError;
    if (!file.Open(FileName(pszDir, format::kFileName), CFile::modeRead | CFile::shareCompat,
                   &openError)) {
        m_lastLoadError = {CListLoadError::open, openError.m_cause, 0};
        return FALSE;
    }
    m_stampFile = StampOf(file);
    // A read error fails the load like a damaged file: the list stays empty and the user is
    // asked, where the error would otherwise end the program.
    try {
        if (!LoadFrom(file)) {
            return FALSE;
        }
        m_nDigestFile = Digest();
        m_bDigestFile = true;
        return TRUE;
    } catch (const CFileException& e) {
        m_lastLoadError = {CListLoadError::read, e.m_cause, 0};
        return FALSE;
    }
}

BOOL CHyperLinkList::LoadFrom(CFile& file, CArchiveException* pError) {
    CEmptyUnlessLoaded emptyUnlessLoaded(*this);
    try {
        CArchive ar(&file, CArchive::load);
        std::vector<DWORD> entryOffsets;
        ReadRecords(ar, entryOffsets);
        ReadFreeSlots(ar);
        ar.Close();
        CheckLinks(*this, entryOffsets);
        CheckPaths(*this, entryOffsets);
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

void CHyperLinkList::ReadRecords(CArchive& ar, std::vector<DWORD>& entryOffsets) {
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
    entryOffsets.reserve(nRecords);
    for (int i = 0; i < nRecords; ++i) {
        const DWORD dwEntryOffset = ar.GetPosition();
        entryOffsets.push_back(dwEntryOffset);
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
        if (pRecord->m_byStatus > 2) {
            const DWORD dwStateOffset =
                dwUsesEnd - static_cast<DWORD>(pRecord->m_wUses.GetSize()) * format::kPositionSize -
                format::kCountSize - 1;
            Reject(format::kBadState, dwStateOffset);
        }
    }
}

void CHyperLinkList::ReadFreeSlots(CArchive& ar) {
    m_arFreeSlots.Serialize(ar);
    CheckPositions(m_arFreeSlots, ar.GetPosition(), m_arRecords.GetSize());
    CheckFreeSlots(*this, ar.GetPosition());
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
        if (pIndex && static_cast<const CLinkIndex*>(pIndex)->m_nIndex == i) {
            continue; // entered so already, as after an update that moved nothing
        }
        delete pIndex;
        pIndex = new CLinkIndex(static_cast<WORD>(i));
    }
}

BOOL CHyperLinkList::Save(LPCSTR pszDir, CFileException* pError) {
    CFileException error;
    if (!pError) {
        pError = &error;
    }
    const CString strFileName = FileName(pszDir, format::kFileName);
    // DOS does not overwrite a read-only file, and neither does a save: the list stays as it is.
    if (dos_access(strFileName, 0) == 0 && dos_access(strFileName, 2) != 0) {
        *pError = CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED);
        return FALSE;
    }
    CFile file;
    CString strNewFileName;
    if (!CreateNewFile(pszDir, file, strNewFileName, pError)) {
        return FALSE;
    }
    FILESTAMP stamp;
    try {
        CArchive ar(&file, CArchive::store);
        WriteRecords(ar);
        m_arFreeSlots.Serialize(ar);
        ar.Close();
        file.Flush();
        stamp = StampOf(file);
        file.Close();
        CFile::Replace(strFileName, strNewFileName);
    } catch (const CException& e) {
        const auto* pFileError = dynamic_cast<const CFileException*>(&e);
        *pError = pFileError ? *pFileError : CFileException(CFileException::generic);
        file.Abort();
        OFSTRUCT of;
        OpenFile(strNewFileName, &of, OF_DELETE);
        return FALSE;
    }
    m_stampFile = stamp;
    m_nDigestFile = Digest();
    m_bDigestFile = true;
    return TRUE;
}

BOOL CHyperLinkList::IsFileChanged(LPCSTR pszDir) const {
    CFile file;
    const FILESTAMP stamp =
        file.Open(FileName(pszDir, format::kFileName), CFile::modeRead | CFile::shareCompat)
            ? StampOf(file)
            : FILESTAMP();
    return !(stamp == m_stampFile);
}

BOOL CHyperLinkList::Reload(LPCSTR pszDir) {
    Empty();
    return Load(pszDir);
}

void CHyperLinkList::WriteRecords(CArchive& ar) const {
    ar << static_cast<WORD>(m_arRecords.GetSize());
    for (int i = 0; i < m_arRecords.GetSize(); ++i) {
        ar.WriteObject(m_arRecords[i]);
    }
}
