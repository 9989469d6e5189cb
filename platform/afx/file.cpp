// CFile over OpenFile and the _l* kernel functions.
#include "platform/afx/file.h"

#include <cerrno>

#include "platform/crt/crt.h"

// Wraps one kernel file handle, with HFILE_ERROR in m_hFile meaning that no file is open. Open
// fills the handle, the transfer and seek members use it, and Close or Abort resets it. Failures
// after opening are thrown as CFileException, whereas Abort drops them, which lets the destructor
// run during unwinding without throwing.
CFile::~CFile() {
    Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // An object can be opened again: the previous file is closed first, or its handle would be
    // lost.
    Abort();
    OFSTRUCT of;
    // modeCreateNew selects a different kernel call, and the other flags are then not looked at.
    m_hFile = (nOpenFlags & modeCreateNew) ? CreateNewFile(lpszFileName, &of)
                                           : OpenFile(lpszFileName, &of, nOpenFlags);
    if (m_hFile == HFILE_ERROR) {
        if (pError) {
            *pError = CFileException(CFileException::OsErrorToException(of.nErrCode), of.nErrCode);
        }
        return FALSE;
    }
    m_strFileName = of.szPathName;
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    const UINT nRead = _lread(m_hFile, lpBuf, nCount);
    if (nRead == static_cast<UINT>(HFILE_ERROR)) {
        ThrowCause(CFileException::generic);
    }
    return nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    const UINT nWritten = _lwrite(m_hFile, lpBuf, nCount);
    // A short count is an error too: 300 bytes written of 512 throws diskFull, although the 300
    // are already in the file.
    if (nWritten != nCount) {
        ThrowCause(CFileException::diskFull);
    }
}

DWORD CFile::GetPosition() const {
    const LONG lPosition = _llseek(m_hFile, 0, current);
    if (lPosition < 0) {
        ThrowCause(CFileException::generic);
    }
    return static_cast<DWORD>(lPosition);
}

DWORD CFile::GetLength() const {
    // The length is found by seeking to the end, so the position is noted first and restored
    // below; otherwise the next Read or Write would continue at the end.
    const LONG lPosition = _llseek(m_hFile, 0, current);
    const LONG lLength = _llseek(m_hFile, 0, end);
    if (lPosition < 0 || lLength < 0 || _llseek(m_hFile, lPosition, begin) < 0) {
        ThrowCause(CFileException::generic);
    }
    return static_cast<DWORD>(lLength);
}

void CFile::Flush() {
    if (!CommitFile(m_hFile)) {
        ThrowCause(CFileException::generic);
    }
}

void CFile::Close() {
    const HFILE hFile = m_hFile;
    // Cleared before the result is tested, so that after a throw the destructor does not close the
    // same handle again.
    m_hFile = HFILE_ERROR;
    if (_lclose(hFile) != 0) {
        ThrowCause(CFileException::generic);
    }
}

void CFile::Abort() {
    if (m_hFile != HFILE_ERROR) {
        _lclose(m_hFile);
        m_hFile = HFILE_ERROR;
    }
}

void CFile::Replace(LPCSTR lpszReplacedName, LPCSTR lpszReplacementName) {
    if (const UINT nError = ReplaceFile(lpszReplacedName, lpszReplacementName)) {
        throw CFileException(CFileException::OsErrorToException(nError), nError);
    }
}

void CFile::ThrowCause(int cause) {
    throw CFileException(cause);
}
