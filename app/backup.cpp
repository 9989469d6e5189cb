// The backup copy: a far buffer as large as can be had, read and write until the end, then the
// proof that the copy is whole and durable before it takes the backup's name.
#include "app/backup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/win16.h"
#include "res/resource.h"

namespace {

constexpr int kMaxNumber = 9999;
constexpr UINT kCopyNames = 0x100000;

// The stop beep and a message naming a file.
void ReportFileError(UINT nIDS, LPCSTR pszPath) {
    MessageBeep(MB_ICONSTOP);
    CString strText;
    AfxFormatString1(strText, nIDS, pszPath);
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
}

CString DirectoryOf(const CString& strPath) {
    return strPath.Left(strPath.ReverseFind('\\') + 1);
}

// Releases the copy's buffer and files on every way out; a copy that did not become the backup
// is removed, so nothing in SAVE looks like a backup that is not one.
class CCopyResources {
public:
    CCopyResources() = default;
    CCopyResources(const CCopyResources&) = delete;
    CCopyResources& operator=(const CCopyResources&) = delete;
    ~CCopyResources() {
        if (m_hTarget >= 0) {
            dos_close(m_hTarget);
        }
        if (m_hSource >= 0) {
            dos_close(m_hSource);
        }
        if (!m_strCopy.IsEmpty()) {
            dos_remove(m_strCopy);
        }
        dos_ffree(m_pBuffer);
    }

    BYTE* m_pBuffer = nullptr;
    unsigned m_nBufferSize = 0;
    int m_hSource = -1;
    int m_hTarget = -1;
    CString m_strCopy; // the copy's own name while it is not the backup
};

// Creates the copy under a new name beside the target; nothing that exists is ever opened.
int CreateCopy(const CString& strTarget, CString& strCopy) {
    const UINT nStart = GetTickCount();
    for (UINT nTry = 0; nTry < 64; ++nTry) {
        CString strName;
        strName.Format(kBackupCopyNameFormat, (nStart + nTry) % kCopyNames);
        strCopy = DirectoryOf(strTarget) + strName;
        const int hFile =
            dos_open(strCopy, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (hFile >= 0 || errno != EEXIST) {
            return hFile;
        }
    }
    return -1;
}

// An earlier backup may be the only copy left of a module deleted before: it moves to the first
// numbered name that nothing holds. Each name is taken by a rename that fails when the name
// exists, so two deletions at once never take the same one.
BOOL KeepEarlierBackup(LPCSTR pszTarget, CString& strMovedTo) {
    for (int n = 1; n <= kMaxNumber; ++n) {
        const CString strNumbered = NumberedName(pszTarget, n);
        if (dos_rename(pszTarget, strNumbered) == 0) {
            strMovedTo = strNumbered;
            return TRUE;
        }
        if (errno == ENOENT) {
            return TRUE;
        }
        if (errno != EEXIST) {
            return FALSE;
        }
    }
    return FALSE;
}

// Gives the finished copy the backup's name, which another deletion may take at the same time:
// whichever name is met, no existing file is replaced.
BOOL PlaceCopy(const CString& strCopy, LPCSTR pszTarget, CString& strEarlierMovedTo) {
    for (int nTry = 0; nTry < 16; ++nTry) {
        if (!KeepEarlierBackup(pszTarget, strEarlierMovedTo)) {
            return FALSE;
        }
        if (dos_rename(strCopy, pszTarget) == 0) {
            return TRUE;
        }
        if (errno != EEXIST) {
            return FALSE;
        }
    }
    return FALSE;
}

} // namespace

CString NumberedName(LPCSTR pszTarget, int nNumber) {
    const CString strTarget = pszTarget;
    const int nNameStart = strTarget.ReverseFind('\\') + 1;
    CString strName = strTarget.Mid(nNameStart);
    CString strExt;
    if (const int nDot = strName.Find('.'); nDot >= 0) {
        strExt = strName.Mid(nDot);
        strName = strName.Left(nDot);
    }
    char szNumber[8];
    std::snprintf(szNumber, sizeof szNumber, "_%d", nNumber);
    const int nKeep = 8 - static_cast<int>(std::strlen(szNumber));
    return strTarget.Left(nNameStart) + strName.Left(std::min(nKeep, strName.GetLength())) +
           szNumber + strExt;
}

void RemoveBackup(LPCSTR pszTarget, const CString& strEarlierMovedTo) {
    if (dos_removeplain(pszTarget) == 0 && !strEarlierMovedTo.IsEmpty()) {
        dos_rename(strEarlierMovedTo, pszTarget);
    }
    dos_commitdir(DirectoryOf(pszTarget));
}

BOOL BackupFile(LPCSTR pszSource, LPCSTR pszTarget, CString* pstrEarlierMovedTo) {
    CString strEarlierMovedTo;
    if (!pstrEarlierMovedTo) {
        pstrEarlierMovedTo = &strEarlierMovedTo;
    }
    pstrEarlierMovedTo->Empty();
    CCopyResources copy;
    for (unsigned nSize = 8192; nSize > 0 && !copy.m_pBuffer; nSize -= 1024) {
        copy.m_pBuffer = static_cast<BYTE*>(dos_fcalloc(nSize, 1));
        copy.m_nBufferSize = nSize;
    }
    if (!copy.m_pBuffer) {
        MessageBeep(MB_ICONSTOP);
        AfxMessageBox(IDS_NOMEMORY, MB_OK | MB_ICONSTOP);
        return FALSE;
    }

    // The backup, and SAVE that holds it, are names of their own: through a link there, the
    // earlier backup's move and the copy's placing would move or hide a file elsewhere.
    const CString strFolder = DirectoryOf(pszTarget);
    for (const CString& strName : {strFolder.Left(strFolder.GetLength() - 1), CString(pszTarget)}) {
        if (dos_islink(strName) == 1) {
            ReportFileError(IDS_ISLINK, strName);
            return FALSE;
        }
    }

    // Every handle of this run time is untranslated, so there is no file mode to set.
    copy.m_hSource = dos_open(pszSource, _O_RDONLY | _O_BINARY);
    if (copy.m_hSource < 0) {
        ReportFileError(IDS_OPENFAILED, pszSource);
        return FALSE;
    }
    copy.m_hTarget = CreateCopy(pszTarget, copy.m_strCopy);
    if (copy.m_hTarget < 0) {
        copy.m_strCopy.Empty();
        ReportFileError(IDS_CREATEFAILED, pszTarget);
        return FALSE;
    }

    long lCopied = 0;
    for (;;) {
        const int nRead = dos_read(copy.m_hSource, copy.m_pBuffer, copy.m_nBufferSize);
        if (nRead < 0) {
            ReportFileError(IDS_READERROR, pszSource);
            return FALSE;
        }
        if (dos_write(copy.m_hTarget, copy.m_pBuffer, static_cast<unsigned>(nRead)) < nRead) {
            ReportFileError(IDS_WRITEERROR, pszTarget);
            return FALSE;
        }
        if (nRead == 0) {
            break;
        }
        lCopied += nRead;
    }

    // Whole: as many bytes as the source holds, and all of them in the copy.
    if (lCopied != dos_filelength(copy.m_hSource)) {
        ReportFileError(IDS_READERROR, pszSource);
        return FALSE;
    }
    const int hTarget = copy.m_hTarget;
    copy.m_hTarget = -1;
    const bool bOnMedium = dos_filelength(hTarget) == lCopied && dos_commit(hTarget) == 0;
    if (dos_close(hTarget) != 0 || !bOnMedium) {
        ReportFileError(IDS_WRITEERROR, pszTarget);
        return FALSE;
    }
    // Durable, name included, before the caller may delete the module.
    if (!PlaceCopy(copy.m_strCopy, pszTarget, *pstrEarlierMovedTo)) {
        ReportFileError(IDS_CREATEFAILED, pszTarget);
        return FALSE;
    }
    copy.m_strCopy.Empty();
    if (dos_commitdir(DirectoryOf(pszTarget)) != 0) {
        ReportFileError(IDS_WRITEERROR, pszTarget);
        return FALSE;
    }
    return TRUE;
}
