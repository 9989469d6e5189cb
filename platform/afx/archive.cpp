// CArchive: buffering, little-endian values, strings and the tagged object format.
#include "platform/afx/archive.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/afx/archiveexception.h"

namespace format = kettrix::afx::format;

namespace {

// Carries bytes between a CFile and one buffer, and builds little-endian values, length-prefixed
// strings and numbered objects on top of it. Read and Write refill or flush the buffer as it runs
// out. Classes and objects draw their numbers from the shared counter m_nMapCount in the order
// they are met, so loading must count exactly as storing did: class, then object, then whatever
// the object's Serialize brings. A storing archive needs Close or Flush before its last bytes
// reach the file.
constexpr DWORD kLoadBufferSize = 0x10000;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize)
    : m_pFile(pFile), m_nMode(nMode), m_dwBufferStart(pFile->GetPosition()) {
    // The floor of 16 also covers zero and negative sizes; with an empty buffer Write could never
    // make progress.
    std::size_t nSize = static_cast<std::size_t>(std::max(nBufSize, 16));
    if (IsLoading()) {
        // The length must be set before GetBytesLeft is used below. With the default size, a
        // 3,000-byte file read from its start gets a 3,000-byte buffer, and a 1 MB file gets
        // 65,536 bytes.
        m_dwFileLength = pFile->GetLength();
        // Slot 0 stays empty because numbering starts at 1, so an index into m_loaded is the
        // object number itself.
        m_loaded.resize(1);
        // An archive is parsed to its end: it reads in large pieces (the whole rest of a smaller
        // file at once), where a small buffer made a system call every few records.
        nSize = std::max<std::size_t>(nSize, std::min<DWORD>(GetBytesLeft(), kLoadBufferSize));
    }
    m_buffer.resize(nSize);
}

void CArchive::Close() {
    Flush();
    m_pFile = nullptr;
}

void CArchive::Flush() {
    if (IsStoring() && m_nCur > 0) {
        m_pFile->Write(m_buffer.data(), static_cast<UINT>(m_nCur));
        // The start moves on by what m_nCur loses, so GetPosition gives the same offset before and
        // after a flush.
        m_dwBufferStart += static_cast<DWORD>(m_nCur);
        m_nCur = 0;
    }
}

DWORD CArchive::GetPosition() const {
    return m_dwBufferStart + static_cast<DWORD>(m_nCur);
}

DWORD CArchive::GetBytesLeft() const {
    const DWORD dwPosition = GetPosition();
    return m_dwFileLength > dwPosition ? m_dwFileLength - dwPosition : 0;
}

void CArchive::FillBuffer() {
    // The start advances by the old m_nMax, so this must come before Read replaces it. On the
    // first call m_nMax is 0 and the start stays at the file's initial position.
    m_dwBufferStart += static_cast<DWORD>(m_nMax);
    m_nCur = 0;
    m_nMax = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT nRead = 0;
    while (nRead < nMax) {
        if (m_nCur == m_nMax) {
            FillBuffer();
            if (m_nMax == 0) {
                break;
            }
        }
        const std::size_t nPiece = std::min<std::size_t>(m_nMax - m_nCur, nMax - nRead);
        std::memcpy(out + nRead, m_buffer.data() + m_nCur, nPiece);
        m_nCur += nPiece;
        nRead += static_cast<UINT>(nPiece);
    }
    return nRead;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    const auto* in = static_cast<const BYTE*>(lpBuf);
    UINT nWritten = 0;
    while (nWritten < nMax) {
        // A full buffer is written out only when more bytes arrive, so up to a whole buffer can be
        // pending after Write returns.
        if (m_nCur == m_buffer.size()) {
            Flush();
        }
        const std::size_t nPiece = std::min<std::size_t>(m_buffer.size() - m_nCur, nMax - nWritten);
        std::memcpy(m_buffer.data() + m_nCur, in + nWritten, nPiece);
        m_nCur += nPiece;
        nWritten += static_cast<UINT>(nPiece);
    }
}

// The caller passes the offset of the field's start, since by the time the shortage shows, the
// position has already moved past the bytes that were there.
void CArchive::ReadExactly(void* lpBuf, UINT nCount, DWORD dwFieldOffset) {
    if (Read(lpBuf, nCount) != nCount) {
        throw CArchiveException(CArchiveException::endOfFile, dwFieldOffset);
    }
}

template <typename T> T CArchive::ReadValue() {
    BYTE bytes[sizeof(T)];
    const BYTE* pBytes = bytes;
    // A value lying wholly in the buffer is decoded in place. One that straddles the end, such as
    // a DWORD with 3 bytes left, is gathered through Read, which refills on the way.
    if (m_nMax - m_nCur >= sizeof(T)) {
        pBytes = m_buffer.data() + m_nCur;
        m_nCur += sizeof(T);
    } else {
        ReadExactly(bytes, sizeof bytes, GetPosition());
    }
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // The lowest byte comes first whatever the host's byte order: 34 12 gives 0x1234.
        value = static_cast<T>(value | (T{pBytes[i]} << (8 * i)));
    }
    return value;
}

template <typename T> void CArchive::WriteValue(T value) {
    BYTE bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
    }
    Write(bytes, sizeof bytes);
}

CArchive& CArchive::operator<<(BYTE by) {
    WriteValue(by);
    return *this;
}

CArchive& CArchive::operator<<(WORD w) {
    WriteValue(w);
    return *this;
}

CArchive& CArchive::operator<<(DWORD dw) {
    WriteValue(dw);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& by) {
    by = ReadValue<BYTE>();
    return *this;
}

CArchive& CArchive::operator>>(WORD& w) {
    w = ReadValue<WORD>();
    return *this;
}

CArchive& CArchive::operator>>(DWORD& dw) {
    dw = ReadValue<DWORD>();
    return *this;
}

CArchive& CArchive::operator<<(const CString& string) {
    const auto nLength = static_cast<UINT>(string.GetLength());
    // The check comes before any output, so a string that is too long leaves nothing half written.
    if (nLength > format::kMaxStringLength) {
        throw CArchiveException(CArchiveException::generic, GetPosition());
    }
    // Length 254 is written as FE; length 300 as FF 2C 01.
    if (nLength < format::kLongStringMarker) {
        *this << static_cast<BYTE>(nLength);
    } else {
        *this << format::kLongStringMarker << static_cast<WORD>(nLength);
    }
    Write(static_cast<LPCSTR>(string), nLength);
    return *this;
}

CArchive& CArchive::operator>>(CString& string) {
    UINT nLength = ReadValue<BYTE>();
    if (nLength == format::kLongStringMarker) {
        nLength = ReadValue<WORD>();
    }
    const DWORD dwBytesOffset = GetPosition();
    // The length is checked against the rest of the file before the string is touched, so a
    // corrupt length neither allocates memory nor loses the old text.
    if (GetBytesLeft() < nLength) {
        throw CArchiveException(CArchiveException::endOfFile, dwBytesOffset);
    }
    string.Empty();
    ReadExactly(string.GetBuffer(static_cast<int>(nLength)), nLength, dwBytesOffset);
    string.ReleaseBuffer(static_cast<int>(nLength));
    return *this;
}

UINT CArchive::NumberNext(DWORD dwOffset) {
    const UINT nNumber = m_nMapCount++;
    // The highest number handed out is 0x7FFD, so an object number stays below kClassTag, and a
    // class tag, at most 0xFFFD, cannot be mistaken for kNewClassTag.
    if (m_nMapCount > format::kMaxMapCount) {
        throw CArchiveException(CArchiveException::badIndex, dwOffset);
    }
    return nNumber;
}

void CArchive::WriteClassDescription(const CRuntimeClass* pClass) {
    const auto nLength = static_cast<WORD>(std::strlen(pClass->m_lpszClassName));
    *this << format::kNewClassTag << static_cast<WORD>(pClass->m_wSchema) << nLength;
    Write(pClass->m_lpszClassName, nLength);
}

void CArchive::WriteObject(const CObject* pOb) {
    if (!pOb) {
        *this << format::kNullTag;
        return;
    }
    if (const UINT nKnown = m_stored.Find(pOb); nKnown != 0) {
        *this << static_cast<WORD>(nKnown);
        return;
    }
    const CRuntimeClass* pClass = pOb->GetRuntimeClass();
    if (const UINT nKnown = m_stored.Find(pClass); nKnown != 0) {
        *this << static_cast<WORD>(format::kClassTag | nKnown);
    } else {
        WriteClassDescription(pClass);
        // The class takes its number before the object. The first object stored makes its class 1
        // and itself 2; a second one of that class is written with tag 0x8001 and becomes 3.
        m_stored.Enter(pClass, NumberNext(GetPosition()));
    }
    // The object is entered before its members are written, so a reference back to it from inside
    // Serialize, even in a cycle, becomes a plain tag instead of endless recursion.
    m_stored.Enter(pOb, NumberNext(GetPosition()));
    const_cast<CObject*>(pOb)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClassDescription(DWORD dwTagOffset) {
    const DWORD dwSchemaOffset = GetPosition();
    const WORD wSchema = ReadValue<WORD>();
    const DWORD dwLengthOffset = GetPosition();
    const WORD nLength = ReadValue<WORD>();
    // At most 63 characters pass, which leaves the zero-filled szName its terminator.
    if (nLength >= format::kMaxClassNameLength) {
        throw CArchiveException(CArchiveException::badClass, dwLengthOffset);
    }
    const DWORD dwNameOffset = GetPosition();
    char szName[format::kMaxClassNameLength] = {};
    if (Read(szName, nLength) != nLength) {
        throw CArchiveException(CArchiveException::badClass, dwNameOffset);
    }
    const CRuntimeClass* pClass = CRuntimeClass::FromName(szName);
    // The length comparison rejects a name with a zero byte inside, which would otherwise match a
    // class by its first part alone.
    if (!pClass || std::strlen(szName) != nLength) {
        throw CArchiveException(CArchiveException::badClass, dwNameOffset);
    }
    if (pClass->m_wSchema != wSchema) {
        throw CArchiveException(CArchiveException::badSchema, dwSchemaOffset);
    }
    // Each push into m_loaded is paired with one NumberNext, which keeps index and number equal.
    m_loaded.push_back({pClass, nullptr});
    NumberNext(dwTagOffset);
    return pClass;
}

const CRuntimeClass* CArchive::ReadObjectClass(const CRuntimeClass* pClassRefRequested,
                                               DWORD dwTagOffset, CObject*& rpKnown) {
    rpKnown = nullptr;
    const WORD wTag = ReadValue<WORD>();
    if (wTag == format::kNullTag) {
        return nullptr;
    }
    if (wTag <= format::kMaxObjectTag) {
        // Classes share the numbering, so a number in range may still belong to a class
        // description; its pObject is null and the tag is rejected.
        if (wTag >= m_loaded.size() || !m_loaded[wTag].pObject) {
            throw CArchiveException(CArchiveException::badIndex, dwTagOffset);
        }
        CObject* pOb = m_loaded[wTag].pObject;
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) {
            throw CArchiveException(CArchiveException::badClass, dwTagOffset);
        }
        rpKnown = pOb;
        return nullptr;
    }
    const CRuntimeClass* pClass = nullptr;
    if (wTag == format::kNewClassTag) {
        pClass = ReadClassDescription(dwTagOffset);
    } else {
        // Tag 0x8001 gives class 1. Tag 0x8000 gives slot 0, whose pClass is null, so it fails as
        // badIndex.
        const UINT nClass = wTag & ~format::kClassTag;
        if (nClass >= m_loaded.size() || !m_loaded[nClass].pClass) {
            throw CArchiveException(CArchiveException::badIndex, dwTagOffset);
        }
        pClass = m_loaded[nClass].pClass;
    }
    if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested)) {
        throw CArchiveException(CArchiveException::badClass, dwTagOffset);
    }
    return pClass;
}

void CArchive::ReadNewObject(CObject& object, DWORD dwTagOffset) {
    // Registered before Serialize runs, in step with WriteObject, so that members can refer back
    // to the object while it is still being read.
    m_loaded.push_back({nullptr, &object});
    NumberNext(dwTagOffset);
    object.Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    const DWORD dwTagOffset = GetPosition();
    CObject* pKnown = nullptr;
    const CRuntimeClass* pClass = ReadObjectClass(pClassRefRequested, dwTagOffset, pKnown);
    if (!pClass) {
        return pKnown;
    }
    // Holds the object until it is complete, so an exception from Serialize deletes it; m_loaded
    // keeps only bare pointers.
    std::unique_ptr<CObject> pOb(pClass->CreateObject());
    ReadNewObject(*pOb, dwTagOffset);
    return pOb.release();
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested, CObject& object) {
    const DWORD dwTagOffset = GetPosition();
    CObject* pKnown = nullptr;
    const CRuntimeClass* pClass = ReadObjectClass(pClassRefRequested, dwTagOffset, pKnown);
    // For a null tag or an object met before, the passed object stays untouched, so the caller
    // must use the returned pointer.
    if (!pClass) {
        return pKnown;
    }
    // A derived class is not enough here: the object already exists, and its Serialize must match
    // the stored members exactly.
    if (pClass != object.GetRuntimeClass()) {
        throw CArchiveException(CArchiveException::badClass, dwTagOffset);
    }
    ReadNewObject(object, dwTagOffset);
    return &object;
}
