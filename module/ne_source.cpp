// The checked reads of NeByteSource and its two sources: platform files and memory.
#include "module/ne_source.h"

#include <algorithm>
#include <cstring>

#include "module/nemodule.h"

int NeByteSource::SeekTo(DWORD dwBase, DWORD dwOffset) {
    // Table offsets are added to the header's 32-bit position without wrapping: a sum beyond
    // what a file can hold is a table cut off by the end of the file.
    const std::uint64_t position = std::uint64_t{dwBase} + dwOffset;
    m_dwOffset = static_cast<DWORD>(std::min<std::uint64_t>(position, 0xFFFFFFFF));
    if (position > kMaxPosition || !Seek(static_cast<DWORD>(position))) {
        return NE_ERROR_SHORT_READ;
    }
    return NE_STEP_DONE;
}

int NeByteSource::ReadBytes(std::span<BYTE> buffer) {
    const std::size_t cbRead = Read(buffer);
    if (cbRead != buffer.size()) {
        return NE_ERROR_SHORT_READ; // the offset stays where the read began
    }
    m_dwOffset += static_cast<DWORD>(cbRead);
    return NE_STEP_DONE;
}

int NeByteSource::ReadBytes(std::span<char> buffer) {
    return ReadBytes(std::span(reinterpret_cast<BYTE*>(buffer.data()), buffer.size()));
}

int NeByteSource::ReadByte(BYTE& byValue) {
    return ReadBytes(std::span(&byValue, 1));
}

int NeByteSource::ReadWord(WORD& wValue) {
    BYTE abValue[2] = {};
    const int nStatus = ReadBytes(abValue);
    wValue = static_cast<WORD>(abValue[0] | (abValue[1] << 8));
    return nStatus;
}

NeFileSource::NeFileSource(LPCSTR pszPath) {
    OFSTRUCT of;
    m_hFile = OpenFile(pszPath, &of, OF_READ | OF_SHARE_COMPAT);
    if (m_hFile == HFILE_ERROR) {
        m_nOpenError = of.nErrCode;
    }
}

NeFileSource::~NeFileSource() {
    if (IsOpen()) {
        _lclose(m_hFile);
    }
}

bool NeFileSource::Seek(DWORD dwPosition) {
    const LONG lPosition = static_cast<LONG>(dwPosition);
    return _llseek(m_hFile, lPosition, 0) == lPosition;
}

std::size_t NeFileSource::Read(std::span<BYTE> buffer) {
    const UINT cbRead = _lread(m_hFile, buffer.data(), static_cast<UINT>(buffer.size()));
    return cbRead == static_cast<UINT>(HFILE_ERROR) ? 0 : cbRead;
}

NeMemorySource::NeMemorySource(const void* pData, std::size_t cbSize)
    : m_bytes(static_cast<const BYTE*>(pData), cbSize) {
}

bool NeMemorySource::Seek(DWORD dwPosition) {
    // Like a file, a position beyond the end is reachable; reads there deliver nothing.
    m_position = dwPosition;
    return true;
}

std::size_t NeMemorySource::Read(std::span<BYTE> buffer) {
    const std::size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    const std::size_t count = std::min(buffer.size(), available);
    if (count > 0) {
        std::memcpy(buffer.data(), m_bytes.data() + m_position, count);
    }
    m_position += count;
    return count;
}
