// CArchive: the framework's buffered binary archive over a CFile, storing or loading values,
// strings and objects in the framework's tagged object format (see archiveformat.h).
// Format errors throw CArchiveException; file errors throw CFileException.
#pragma once

#include <vector>

#include "platform/afx/archiveformat.h"
#include "platform/afx/cstring.h"
#include "platform/afx/file.h"
#include "platform/afx/object.h"
#include "platform/afx/objectnumbers.h"

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // The archive starts at the file's current position. Nothing is written on destruction:
    // a storing archive writes out its buffer in Close.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = kettrix::afx::format::kDefaultBufferSize);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_nMode == load; }
    BOOL IsStoring() const { return m_nMode == store; }

    // Writes out the buffer (storing) and detaches from the file, which stays open.
    void Close();
    void Flush();

    // Offset in the file of the next byte to be read or written.
    DWORD GetPosition() const;
    // Loading: bytes between the position and the end of the file.
    DWORD GetBytesLeft() const;
    // The number the next class or object will get.
    UINT GetNextObjectNumber() const { return m_nMapCount; }

    // Raw bytes. Read returns fewer bytes than asked for only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(const CString& string);
    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(CString& string);

    // Writes a null tag, the tag of an object written before, or a (class and) new object
    // followed by what its Serialize writes.
    void WriteObject(const CObject* pOb);
    // Reads what WriteObject wrote. A new object is created from its registered class, which
    // must derive from pClassRefRequested (when given); the caller owns it. Null for a null tag.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // The same, but a new object is read into object, which the caller keeps owning: the stored
    // class must be object's own. Gives &object then.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested, CObject& object);
    // Room for nCount more objects to be loaded, when a file tells how many it holds.
    void ReserveObjects(UINT nCount) { m_loaded.reserve(m_loaded.size() + nCount); }

private:
    struct LoadedEntry {
        const CRuntimeClass* pClass = nullptr; // set for a class description
        CObject* pObject = nullptr;            // set for an object
    };

    void FillBuffer();
    void ReadExactly(void* lpBuf, UINT nCount, DWORD dwFieldOffset);
    template <typename T> T ReadValue();
    template <typename T> void WriteValue(T value);

    const CRuntimeClass* ReadClassDescription(DWORD dwTagOffset);
    // Reads an object's tag (and class description): the class of a new object that follows,
    // or null with the object met before (or null) in rpKnown.
    const CRuntimeClass* ReadObjectClass(const CRuntimeClass* pClassRefRequested, DWORD dwTagOffset,
                                         CObject*& rpKnown);
    // Numbers the new object and reads its members.
    void ReadNewObject(CObject& object, DWORD dwTagOffset);
    void WriteClassDescription(const CRuntimeClass* pClass);
    // Gives the next object number and fails once the numbering runs out.
    UINT NumberNext(DWORD dwOffset);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    std::size_t m_nCur = 0; // next byte in the buffer
    std::size_t m_nMax = 0; // loading: end of the valid bytes; storing: unused
    DWORD m_dwBufferStart;  // file offset of m_buffer[0]
    DWORD m_dwFileLength = 0;

    UINT m_nMapCount = 1; // next object number; 0 means no object
    std::vector<LoadedEntry> m_loaded;
    kettrix::afx::ObjectNumbers m_stored;
};
