// Where the readers' bytes come from: an open file or a block of memory, reached by absolute
// seeks and small reads whose positions are all checked here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/win16.h"

class NeByteSource {
public:
    virtual ~NeByteSource() = default;

    // Each returns NE_STEP_DONE, or NE_ERROR_SHORT_READ when the bytes are not all there.
    int SeekTo(DWORD dwBase, DWORD dwOffset = 0);
    int ReadBytes(std::span<BYTE> buffer);
    int ReadBytes(std::span<char> buffer);
    int ReadByte(BYTE& byValue);
    int ReadWord(WORD& wValue);

    // Where the last seek went or the last read began: the place of a failure.
    DWORD Offset() const { return m_dwOffset; }

protected:
    // The largest position a seek may reach, as a file offset of the platform.
    static constexpr std::uint64_t kMaxPosition = 0x7FFFFFFF;

    virtual bool Seek(DWORD dwPosition) = 0;
    virtual std::size_t Read(std::span<BYTE> buffer) = 0; // bytes delivered

private:
    DWORD m_dwOffset = 0;
};

// A file opened read-only by DOS path, closed when the source goes away.
class NeFileSource final : public NeByteSource {
public:
    explicit NeFileSource(LPCSTR pszPath);
    ~NeFileSource() override;
    NeFileSource(const NeFileSource&) = delete;
    NeFileSource& operator=(const NeFileSource&) = delete;

    bool IsOpen() const { return m_hFile != HFILE_ERROR; }
    UINT OpenError() const { return m_nOpenError; }

private:
    bool Seek(DWORD dwPosition) override;
    std::size_t Read(std::span<BYTE> buffer) override;

    HFILE m_hFile;
    UINT m_nOpenError = 0;
};

// Bytes in memory, read as if they were a file of that size.
class NeMemorySource final : public NeByteSource {
public:
    NeMemorySource(const void* pData, std::size_t cbSize);

private:
    bool Seek(DWORD dwPosition) override;
    std::size_t Read(std::span<BYTE> buffer) override;

    std::span<const BYTE> m_bytes;
    std::size_t m_position = 0;
};
