// Moving the list to and from HYPERLINK.HYP in a given directory.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "linkdb/hyperlinklist.h"
#include "linkdb/hypformat.h"

namespace format = kettrix::linkdb::format;

namespace {

// A save writes the new file in pieces of this size: a few system calls for a whole list.
constexpr int kSaveBufferSize = 0x2000;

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
    // Each link as one number (from << 16 | to), both sides in ascending order without sorting
    // them whole: the uses come record by record (each record's few sorted on their own), the
    // used-by are placed by their user in one counting pass. One walk over both then meets every
    // link that only one side holds. The list can hold 100,000 links and more.
    auto key = [](int nFrom, int nTo) {
        return static_cast<std::uint32_t>(nFrom) << 16 | static_cast<std::uint32_t>(nTo);
    };
    const int nRecords = list.m_arRecords.GetSize();
    std::vector<std::uint32_t> uses;
    std::vector<std::uint32_t> usedByStart(static_cast<std::size_t>(nRecords) + 1);
    for (int i = 0; i < nRecords; ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        const auto nFirst = static_cast<std::ptrdiff_t>(uses.size());
        for (int k = 0; k < pRecord->m_wUses.GetSize(); ++k) {
            uses.push_back(key(i, pRecord->m_wUses[k]));
        }
        std::sort(uses.begin() + nFirst, uses.end());
        for (int k = 0; k < pRecord->m_wUsedBy.GetSize(); ++k) {
            ++usedByStart[pRecord->m_wUsedBy[k] + 1u];
        }
    }
    for (int i = 0; i < nRecords; ++i) {
        usedByStart[i + 1u] += usedByStart[static_cast<std::size_t>(i)];
    }
    std::vector<std::uint32_t> usedBy(usedByStart.back());
    for (int i = 0; i < nRecords; ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        for (int k = 0; k < pRecord->m_wUsedBy.GetSize(); ++k) {
            usedBy[usedByStart[pRecord->m_wUsedBy[k]]++] = key(pRecord->m_wUsedBy[k], i);
        }
    }

    int nFirstOneWay = nRecords;
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < uses.size() || b < usedBy.size()) {
        if (b == usedBy.size() || (a < uses.size() && uses[a] < usedBy[b])) {
            nFirstOneWay = std::min(nFirstOneWay, static_cast<int>(uses[a] >> 16)); // its user
            ++a;
        } else if (a == uses.size() || usedBy[b] < uses[a]) {
            nFirstOneWay = std::min(nFirstOneWay, static_cast<int>(usedBy[b] & 0xFFFF)); // its used
            ++b;
        } else {
            const std::uint32_t link = uses[a];
            while (a < uses.size() && uses[a] == link) {
                ++a;
            }
            while (b < usedBy.size() && usedBy[b] == link) {
                ++b;
            }
        }
    }
    if (nFirstOneWay < nRecords) {
        Reject(format::kOneWayLink, entryOffsets[static_cast<std::size_t>(nFirstOneWay)]);
    }
}

// Enters the path of every record into the empty index, once. One record per module: a second
// record of a path would be linked and removed apart from the first, and the index would see
// only one of them, so a path met again is rejected at that record's entry.
void IndexUniquePaths(CHyperLinkList& list, const std::vector<DWORD>& entryOffsets) {
    // The hashes first, so that each slot can be prefetched a few records before it is filled.
    constexpr std::size_t kPrefetchAhead = 8;
    const auto nRecords = static_cast<std::size_t>(list.m_arRecords.GetSize());
    std::vector<std::size_t> hashes(nRecords);
    for (std::size_t i = 0; i < nRecords; ++i) {
        hashes[i] = CMapStringToOb::HashOf(list.GetRecord(static_cast<int>(i))->m_strPath);
    }
    list.m_mapIndex.InitHashTable(static_cast<UINT>(nRecords));
    for (std::size_t i = 0; i < nRecords; ++i) {
        if (i + kPrefetchAhead < nRecords) {
            list.m_mapIndex.Prefetch(hashes[i + kPrefetchAhead]);
        }
        const CString& strPath = list.GetRecord(static_cast<int>(i))->m_strPath;
        if (strPath.IsEmpty()) {
            continue;
        }
        CObject*& pIndex = list.m_mapIndex.At(strPath, hashes[i]);
        if (pIndex) {
            Reject(format::kDuplicatePath, entryOffsets[i]);
        }
        pIndex = new CLinkIndex(static_cast<WORD>(i));
    }
}

// Every free slot is a removed record, listed once: an update gives it to a new module, which
// would otherwise take over another module's record or links.
void CheckFreeSlots(const CHyperLinkList& list, DWORD dwEndOffset) {
    std::vector<bool> seen(static_cast<std::size_t>(list.m_arRecords.GetSize()));
    const int nSlots = list.m_arFreeSlots.GetSize();
    for (int i = 0; i < nSlots; ++i) {
        const WORD wSlot = list.m_arFreeSlots[i];
        const CHyperLinkData* pRecord = list.GetRecord(wSlot);
        if (pRecord->m_byStatus != 2 || !pRecord->m_strPath.IsEmpty() ||
            pRecord->m_wUses.GetSize() || pRecord->m_wUsedBy.GetSize() || seen[wSlot]) {
            Reject(format::kBadFreeSlot,
                   dwEndOffset - static_cast<DWORD>(nSlots - i) * format::kPositionSize);
        }
        seen[wSlot] = true;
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
        IndexUniquePaths(*this, entryOffsets);
    } catch (const CArchiveException& e) {
        m_lastLoadError = {CListLoadError::rejected, e.m_cause, e.m_dwOffset};
        if (pError) {
            *pError = e;
        }
        return FALSE;
    }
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
    m_pLoadedRecords.reset(new CHyperLinkData[nRecords]);
    m_nLoadedRecords = nRecords;
    ar.ReserveObjects(nRecords + 1u);
    entryOffsets.reserve(nRecords);
    for (int i = 0; i < nRecords; ++i) {
        const DWORD dwEntryOffset = ar.GetPosition();
        entryOffsets.push_back(dwEntryOffset);
        CHyperLinkData& record = m_pLoadedRecords[i];
        // Only a new record may fill a position: no empty positions, no record twice.
        if (ar.ReadObject(&CHyperLinkData::classCHyperLinkData, record) != &record) {
            Reject(CArchiveException::badIndex, dwEntryOffset);
        }
        m_arRecords[i] = &record;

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
        CArchive ar(&file, CArchive::store, kSaveBufferSize);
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

BOOL CHyperLinkList::IsFileCurrent(LPCSTR pszDir) const {
    return m_bDigestFile && !IsFileChanged(pszDir) && Digest() == m_nDigestFile;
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
