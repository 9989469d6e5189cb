// CHyperLinkList: every module record by position, the free slots, the path index and the
// working state of an analysis; HYPERLINK.HYP holds it between runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "linkdb/hyperlinkdata.h"
#include "linkdb/linkindex.h"
#include "platform/afx.h"
#include "platform/win16.h"

// Why a load of the list gave FALSE.
struct CListLoadError {
    enum Kind { none, open, read, rejected };
    Kind kind = none;
    int nCause = 0;     // the CFileException cause (open, read) or CArchiveException cause
    DWORD dwOffset = 0; // rejected: the byte offset where the file stops making sense
};

class CHyperLinkList {
public:
    struct EmptyList {};
    // An empty list; the caller loads the file it chooses.
    explicit CHyperLinkList(EmptyList);
    // Empties the list; saves nothing and leaves the work buffer alone.
    ~CHyperLinkList();
    CHyperLinkList(const CHyperLinkList&) = delete;
    CHyperLinkList& operator=(const CHyperLinkList&) = delete;

    // Read accessors of the main window; positions and entries are not checked.
    int GetLastIndex() const;
    CString GetPath(int nIndex) const;
    int GetUsesUpperBound(int nIndex) const;
    int GetUsedByUpperBound(int nIndex) const;
    CString GetUsesPath(int nIndex, int nEntry) const;
    CString GetUsedByPath(int nIndex, int nEntry) const;

    CHyperLinkData* GetRecord(int nIndex) const {
        return static_cast<CHyperLinkData*>(m_arRecords[nIndex]);
    }

    // Reads HYPERLINK.HYP of the directory (ending in a backslash) into the empty list, showing
    // the wait cursor. FALSE when the file cannot be opened or is rejected; the list is then
    // empty.
    BOOL Load(LPCSTR pszDir);
    // Reads an open file into the empty list. On rejection the list is empty and pError (when
    // given) tells why and where. File errors propagate, with the list emptied as well.
    BOOL LoadFrom(CFile& file, CArchiveException* pError = nullptr);
    // Why the last Load or LoadFrom gave FALSE; kind none after one that succeeded.
    const CListLoadError& GetLastLoadError() const { return m_lastLoadError; }
    // Writes the list to HYPERLINK.HYP of the directory. The new content goes to a new file
    // beside it that replaces the old one only once it is complete and on the medium; FALSE,
    // with the old file untouched and the cause in pError (when given), when that fails: no
    // room, a write error, no access, a read-only list (never replaced), more records than a
    // file can hold.
    BOOL Save(LPCSTR pszDir, CFileException* pError = nullptr);
    // TRUE when HYPERLINK.HYP of the directory is no longer the file this list was last loaded
    // from or saved to: another process has written it since.
    BOOL IsFileChanged(LPCSTR pszDir) const;
    // TRUE when HYPERLINK.HYP of the directory is the file this list was last loaded from or
    // saved to, and the list still holds what it held then: a save would write the same bytes.
    BOOL IsFileCurrent(LPCSTR pszDir) const;
    // Empties the list and loads HYPERLINK.HYP of the directory again (Load).
    BOOL Reload(LPCSTR pszDir);

    // Deletes every record and every path index value; m_mapRefs stays.
    void Empty();
    // Enters the path of every record but the free slots under its position, replacing entries.
    void BuildIndex();

    CObArray m_arRecords;          // CHyperLinkData by position; positions never move
    CWordArray m_arFreeSlots;      // positions of free slots, in the order they were freed
    CMapStringToOb m_mapIndex;     // path of every record but free slots -> CLinkIndex
    CMapStringToString m_mapRefs;  // names collected by one analysis step of the engine
    BYTE* m_pScanBuffer = nullptr; // reference extraction buffer, owned by its operation
    WORD m_nScanBufferSize = 0;

private:
    CListLoadError m_lastLoadError;
    // The records of the last load, side by side in one block: one allocation to make and one
    // to free for the whole file. Records added since are each allocated on their own.
    std::unique_ptr<CHyperLinkData[]> m_pLoadedRecords;
    int m_nLoadedRecords = 0;

    BOOL IsLoadedRecord(const CObject* pRecord) const;

    void ReadRecords(CArchive& ar, std::vector<DWORD>& entryOffsets);
    void ReadFreeSlots(CArchive& ar);
    void WriteRecords(CArchive& ar) const;
    std::uint64_t Digest() const;

    FILESTAMP m_stampFile; // the HYPERLINK.HYP that the list mirrors; empty for none
    // What the list held when it was loaded from or saved to that file, when it was.
    std::uint64_t m_nDigestFile = 0;
    bool m_bDigestFile = false;
};
