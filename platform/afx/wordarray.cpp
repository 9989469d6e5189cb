// Serialization of CWordArray.
#include "platform/afx/wordarray.h"

#include "platform/afx/archive.h"
#include "platform/afx/archiveexception.h"

namespace {

// The count is stored in 16 bits.
constexpr int kMaxCount = 0xFFFF;

} // namespace

void CWordArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        if (GetSize() > kMaxCount) {
            throw CArchiveException(CArchiveException::generic, ar.GetPosition());
        }
        ar << static_cast<WORD>(GetSize());
        for (int i = 0; i < GetSize(); ++i) {
            ar << GetAt(i);
        }
        return;
    }
    const DWORD dwCountOffset = ar.GetPosition();
    WORD nCount = 0;
    ar >> nCount;
    if (ar.GetBytesLeft() < DWORD{nCount} * sizeof(WORD)) {
        throw CArchiveException(CArchiveException::endOfFile, dwCountOffset);
    }
    SetSize(nCount);
    for (int i = 0; i < nCount; ++i) {
        ar >> (*this)[i];
    }
}
