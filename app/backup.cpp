// The backup copy: a far buffer as large as can be had, then read and write until the end.
#include "app/backup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win16.h"
#include "res/resource.h"

namespace {

// The stop beep and a message naming a file.
void ReportFileError(UINT nIDS, LPCSTR pszPath) {
    MessageBeep(MB_ICONSTOP);
    CString strText;
    AfxFormatString1(strText, nIDS, pszPath);
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
}

// Releases the copy's buffer and files on every way out.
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
        dos_ffree(m_pBuffer);
    }

    BYTE* m_pBuffer = nullptr;
    unsigned m_nBufferSize = 0;
    int m_hSource = -1;
    int m_hTarget = -1;
};

// An earlier backup may be the only copy left of a module deleted before: it moves aside.
BOOL KeepEarlierBackup(LPCSTR pszTarget) {
    if (dos_access(pszTarget, 0) != 0) {
        return TRUE;
    }
    const CString strFree = FreeNumberedName(pszTarget);
    return !strFree.IsEmpty() && dos_rename(pszTarget, strFree) == 0;
}

} // namespace

CString FreeNumberedName(LPCSTR pszTarget) {
    const CString strTarget = pszTarget;
    const int nNameStart = strTarget.ReverseFind('\\') + 1;
    const CString strDir = strTarget.Left(nNameStart);
    CString strName = strTarget.Mid(nNameStart);
    CString strExt;
    if (const int nDot = strName.Find('.'); nDot >= 0) {
        strExt = strName.Mid(nDot);
        strName = strName.Left(nDot);
    }
    for (int n = 1; n <= 9999; ++n) {
        char szNumber[8];
        std::snprintf(szNumber, sizeof szNumber, "_%d", n);
        const int nKeep = 8 - static_cast<int>(std::strlen(szNumber));
        const CString strCandidate =
            strDir + strName.Left(std::min(nKeep, strName.GetLength())) + szNumber + strExt;
        if (dos_access(strCandidate, 0) != 0) {
            return strCandidate;
        }
    }
    return CString();
}

BOOL BackupFile(LPCSTR pszSource, LPCSTR pszTarget) {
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

    // Every handle of this run time is untranslated, so there is no file mode to set.
    copy.m_hSource = dos_open(pszSource, _O_RDONLY | _O_BINARY);
    if (copy.m_hSource < 0) {
        ReportFileError(IDS_OPENFAILED, pszSource);
        return FALSE;
    }
    if (KeepEarlierBackup(pszTarget)) {
        copy.m_hTarget = dos_open(pszTarget, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IWRITE);
    }
    if (copy.m_hTarget < 0) {
        ReportFileError(IDS_CREATEFAILED, pszTarget);
        return FALSE;
    }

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
            return TRUE;
        }
    }
}
