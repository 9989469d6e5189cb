// CFile: a file on a DOS path of the emulated machine, over the kernel's file functions.
// Read, Write, Flush and Close throw CFileException; Open reports through its result.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/afx/fileexception.h"
#include "platform/kernel/files.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = OF_READ,
        modeWrite = OF_WRITE,
        modeReadWrite = OF_READWRITE,
        shareCompat = OF_SHARE_COMPAT,
        modeCreate = OF_CREATE,  // with normal attributes, discarding an existing content
        modeCreateNew = 0x10000, // read and write a new file; fails when the name exists
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes a file still open, ignoring errors.
    ~CFile();

    // FALSE when the file cannot be opened; pError then receives the cause.
    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // Up to nCount bytes; fewer only at the end of the file.
    UINT Read(void* lpBuf, UINT nCount);
    void Write(const void* lpBuf, UINT nCount);
    DWORD GetPosition() const;
    DWORD GetLength() const;
    // Forces what was written onto the medium.
    void Flush();
    void Close();
    // Closes without reporting errors, for the way out after a failure.
    void Abort();

    // Puts a complete new file in the place of an existing one in one step (ReplaceFile).
    static void Replace(LPCSTR lpszReplacedName, LPCSTR lpszReplacementName);

    const CString& GetFilePath() const { return m_strFileName; }

    HFILE m_hFile = HFILE_ERROR;

private:
    [[noreturn]] static void ThrowCause(int cause);

    CString m_strFileName;
};
