// The lock of the list: a byte of a lock file beside HYPERLINK.HYP, locked by the run time for
// as long as a writer works. The lock file itself stays: removing it would let two writers lock
// two different files.
#include "linkdb/listlock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "linkdb/hypformat.h"
#include "linkdb/stalefiles.h"
#include "platform/afx.h"

namespace {

int s_nDepth = 0;
int s_hLockFile = -1;
CString s_strHolder;

// The holder's text fills the start of the lock file, padded with blanks so that a longer
// text of an earlier holder leaves nothing behind.
constexpr int HOLDER_SIZE = 128;

// A holder without a name blanks the text, so that no earlier holder is named for it.
void WriteHolder(LPCSTR pszFile) {
    char szText[HOLDER_SIZE];
    std::memset(szText, ' ', sizeof szText);
    std::memcpy(szText, s_strHolder.View().data(),
                std::min<std::size_t>(s_strHolder.View().size(), sizeof szText - 1));
    szText[sizeof szText - 1] = '\n';
    // A handle of its own: the lock of the holding handle stays where it is.
    const int hFile = dos_open(pszFile, _O_RDWR | _O_BINARY);
    if (hFile >= 0) {
        dos_write(hFile, szText, sizeof szText);
        dos_close(hFile);
    }
}

CString ReadHolder(LPCSTR pszFile) {
    char szText[HOLDER_SIZE + 1] = {};
    const int hFile = dos_open(pszFile, _O_RDONLY | _O_BINARY);
    if (hFile < 0) {
        return CString();
    }
    int cbText = dos_read(hFile, szText, HOLDER_SIZE);
    dos_close(hFile);
    while (cbText > 0 && static_cast<unsigned char>(szText[cbText - 1]) <= ' ') {
        --cbText;
    }
    return CString(szText, cbText > 0 ? cbText : 0);
}

// Directory and name format of the other writers' temporary files.
std::vector<std::pair<std::string, std::string>>& OtherTemporaries() {
    static std::vector<std::pair<std::string, std::string>> temporaries;
    return temporaries;
}

} // namespace

void CListLock::SetHolder(LPCSTR pszHolder) {
    s_strHolder = pszHolder;
}

void CListLock::ClearAlso(LPCSTR pszDir, LPCSTR pszNameFormat) {
    auto& temporaries = OtherTemporaries();
    for (auto& [strDir, strFormat] : temporaries) {
        if (strFormat == pszNameFormat) {
            strDir = pszDir;
            return;
        }
    }
    temporaries.emplace_back(pszDir, pszNameFormat);
}

CListLock::CListLock(LPCSTR pszDir)
    : m_strFile(CString(pszDir) + kettrix::linkdb::format::kLockFileName) {
    if (s_nDepth > 0) {
        ++s_nDepth;
        m_bLocked = TRUE;
        return;
    }
    // A lock file that cannot be used fails closed: a writer without the lock would guard
    // nothing against another one.
    unsigned nAttrib = 0;
    if (dos_islink(m_strFile) == 1) {
        m_failure = link;
        return;
    }
    if (dos_getfileattr(m_strFile, &nAttrib) == 0 && (nAttrib & _A_SUBDIR)) {
        m_failure = notAFile;
        return;
    }
    const int hFile = dos_open(m_strFile, _O_RDWR | _O_CREAT | _O_BINARY);
    if (hFile < 0) {
        m_nError = errno;
        m_failure = m_nError == ELOOP ? link : cannotOpen;
        return;
    }
    if (dos_locking(hFile, _LK_LOCK, 1) != 0) {
        m_nError = errno;
        m_failure = m_nError == EACCES ? busy : noLocks;
        dos_close(hFile);
        if (m_failure == busy) {
            m_strHolder = ReadHolder(m_strFile);
        }
        return;
    }
    WriteHolder(m_strFile);
    s_hLockFile = hFile;
    s_nDepth = 1;
    m_bLocked = TRUE;
    RemoveStaleFiles(pszDir, kettrix::linkdb::format::kNewFileFormat);
    for (const auto& [strDir, strFormat] : OtherTemporaries()) {
        RemoveStaleFiles(strDir.c_str(), strFormat.c_str());
    }
}

CListLock::~CListLock() {
    if (!m_bLocked || --s_nDepth > 0) {
        return;
    }
    if (s_hLockFile >= 0) {
        dos_locking(s_hLockFile, _LK_UNLCK, 1);
        dos_close(s_hLockFile);
        s_hLockFile = -1;
    }
}
