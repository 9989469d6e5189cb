// The discovery scan's test of one directory entry: a module extension and the "NE" signature.
#pragma once

#include <cstddef>
#include <span>

#include "module/ne_format.h"
#include "platform/win16.h"

// The extension after the last dot is exactly "EXE", "DLL", "VBX" or "OCX", letter case included.
BOOL HasModuleExtension(LPCSTR pszPath);
// The word at 0x3C of the first 64 bytes leads to "NE". A file that delivers fewer bytes than
// asked for is no module.
BOOL ProbeNeSignature(LPCSTR pszPath);

// Up to nSize bytes from lOffset of bytes already in memory (a whole file, or its start) into
// pBuffer: how many there were, as a read of the file would deliver them.
std::size_t CopyBytesAt(std::span<const BYTE> bytes, long lOffset, BYTE* pBuffer,
                        std::size_t nSize);

// The same test over any reader: read(offset, buffer, size) gives the bytes it delivered.
template <typename Read> BOOL ProbeNeSignatureWith(Read read) {
    // Five bytes at the NE header, of which the signature word decides.
    constexpr std::size_t kSignatureReadSize = 5;
    BYTE abHeader[NE_DOS_HEADER_SIZE];
    if (read(0L, abHeader, NE_DOS_HEADER_SIZE) != NE_DOS_HEADER_SIZE) {
        return FALSE;
    }
    // Only the low word: the high word of the offset never takes part.
    const long lNewHeader = NeWordAt<NE_DOS_OFS_NE_HEADER>(abHeader);
    if (read(lNewHeader, abHeader, kSignatureReadSize) != kSignatureReadSize) {
        return FALSE;
    }
    return NeWordAt<NE_OFS_SIGNATURE>(abHeader) == NE_SIGNATURE;
}
