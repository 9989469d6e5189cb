// Serialization of CWordArray.
#include "platform/afx/wordarray.h"

#include <bit>

#include "platform/afx/archive.h"
#include "platform/afx/archiveexception.h"

namespace {

// The count is stored in 16 bits.
constexpr int kMaxCount = 0xFFFF;

} // namespace

void CWordArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Checked before anything is written: 65,536 entries would otherwise be stored as a count
        // of 0.
        if (GetSize() > kMaxCount) {
            throw CArchiveException(CArchiveException::generic, ar.GetPosition());
        }
        ar << static_cast<WORD>(GetSize());
        // Here memory already has the byte order of the file, so the entries go out as one block.
        if constexpr (std::endian::native == std::endian::little) {
            ar.Write(GetData(), static_cast<UINT>(GetSize()) * UINT{sizeof(WORD)});
        } else {
            for (int i = 0; i < GetSize(); ++i) {
                ar << GetAt(i);
            }
        }
        return;
    }
    // Taken before the count is read, so that the exception points at the count itself.
    const DWORD dwCountOffset = ar.GetPosition();
    WORD nCount = 0;
    ar >> nCount;
    // A count of 1,000 needs 2,000 bytes. On failure the array still has its old contents.
    if (ar.GetBytesLeft() < DWORD{nCount} * sizeof(WORD)) {
        throw CArchiveException(CArchiveException::endOfFile, dwCountOffset);
    }
    SetSize(nCount);
    // The entries in one piece, put into the host's byte order afterwards.
    ar.Read(GetData(), nCount * UINT{sizeof(WORD)});
    // Swaps the two bytes of each entry: 0x3412 becomes 0x1234.
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < nCount; ++i) {
            (*this)[i] = static_cast<WORD>((*this)[i] >> 8 | (*this)[i] << 8);
        }
    }
}
