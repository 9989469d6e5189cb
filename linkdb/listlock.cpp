// The lock of the list: a byte of a lock file beside HYPERLINK.HYP, locked by the run time for
// as long as a writer works. The lock file itself stays: removing it would let two writers lock
// two different files.
#include "linkdb/listlock.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "linkdb/hypformat.h"
#include "linkdb/stalefiles.h"
#include "platform/afx.h"

namespace {

int s_nDepth = 0;
int s_hLockFile = -1;

// Directory and name format of the other writers' temporary files.
std::vector<std::pair<std::string, std::string>>& OtherTemporaries() {
    static std::vector<std::pair<std::string, std::string>> temporaries;
    return temporaries;
}

} // namespace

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
        return;
    }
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
