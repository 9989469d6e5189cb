// The byte scan of reference extraction: library names ending in ".DLL" or ".VBX" in a file's
// bytes, read chunk by chunk with the 12-character window carried from one chunk to the next.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "module/libname.h"
#include "platform/win16.h"

namespace refscan {

constexpr std::size_t kWindowSize = 12;
constexpr std::size_t kSuffixSize = 4;                          // ".DLL", ".VBX"
constexpr std::size_t kMaxNameSize = kWindowSize - kSuffixSize; // the walk passes at most 8

// Receives each candidate: 1 to 8 name characters, the dot and the suffix, upper case.
using NameSink = std::function<void(std::string_view)>;

// The window as it stands after every character that entered it; starts as twelve blanks.
using Window = std::array<char, kWindowSize>;

} // namespace refscan

// The fast scan: jumps from dot to dot and reconstructs the window only around them, so that
// it finds exactly the names that the per-byte window below finds, on any chunking.
class CReferenceScanner {
public:
    CReferenceScanner();
    void Scan(const BYTE* pData, std::size_t nSize, const refscan::NameSink& onName);

private:
    std::size_t ScanHead(const BYTE* pData, std::size_t nSize, const refscan::NameSink& onName);
    void CarryWindow(const BYTE* pData, std::size_t nSize);

    refscan::Window m_window;
};

// The rules read plainly, one byte at a time: the reference the fast scan is checked against.
class CReferenceWindow {
public:
    CReferenceWindow();
    void Scan(const BYTE* pData, std::size_t nSize, const refscan::NameSink& onName);
    void Put(BYTE byRaw, const refscan::NameSink& onName);

    const refscan::Window& window() const { return m_window; }

private:
    refscan::Window m_window;
};
