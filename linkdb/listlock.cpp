// The lock of the list: a byte of a lock file beside HYPERLINK.HYP, locked by the run time for
// as long as a writer works. The lock file itself stays: removing it would let two writers lock
// two different files.
#include "linkdb/listlock.h"

#include "linkdb/hypformat.h"
#include "platform/afx.h"

namespace {

int s_nDepth = 0;
int s_hLockFile = -1;

} // namespace

CListLock::CListLock(LPCSTR pszDir) {
    if (s_nDepth > 0) {
        ++s_nDepth;
        m_bLocked = TRUE;
        return;
    }
    const CString strLockFile = CString(pszDir) + kettrix::linkdb::format::kLockFileName;
    const int hFile = dos_open(strLockFile, _O_RDWR | _O_CREAT | _O_BINARY);
    // Where no lock file can be made, no writer can save a list beside it either: there is
    // nothing to guard, and the save itself reports why it fails.
    if (hFile >= 0 && dos_locking(hFile, _LK_LOCK, 1) != 0) {
        dos_close(hFile);
        return;
    }
    s_hLockFile = hFile;
    s_nDepth = 1;
    m_bLocked = TRUE;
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
