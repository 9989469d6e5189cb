// The byte scan of reference extraction, fast and per-byte.
#include "module/refscan.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using refscan::kMaxNameSize;
using refscan::kSuffixSize;
using refscan::kWindowSize;
using refscan::Window;

constexpr char kDot = '.';
constexpr char kBlank = ' ';

// toupper of the default locale on an unsigned byte: only a to z change.
constexpr char MapByte(BYTE byRaw) {
    return static_cast<char>(byRaw >= 'a' && byRaw <= 'z' ? byRaw - ('a' - 'A') : byRaw);
}

struct NameTable {
    bool is[256] = {};
    constexpr NameTable() {
        for (const char* p = kLibraryNameCharacters; *p; ++p) {
            is[static_cast<unsigned char>(*p)] = true;
        }
    }
};
constexpr NameTable kNameTable;

constexpr bool IsNameChar(char c) {
    return kNameTable.is[static_cast<unsigned char>(c)];
}

constexpr bool IsSuffix(char c1, char c2, char c3) {
    return (c1 == 'D' && c2 == 'L' && c3 == 'L') || (c1 == 'V' && c2 == 'B' && c3 == 'X');
}

constexpr Window BlankWindow() {
    Window window{};
    window.fill(kBlank);
    return window;
}

// One mapped byte entering the window, and the match test at the window's end.
void PutByte(Window& window, BYTE byRaw, const refscan::NameSink& onName) {
    const char c = MapByte(byRaw);
    if (c == 0) {
        return;
    }
    std::memmove(window.data(), window.data() + 1, kWindowSize - 1);
    window[kWindowSize - 1] = c;
    constexpr std::size_t dot = kWindowSize - kSuffixSize;
    if (window[dot] != kDot || !IsSuffix(window[dot + 1], window[dot + 2], window[dot + 3])) {
        return;
    }
    std::size_t start = dot;
    while (start > dot - kMaxNameSize && IsNameChar(window[start - 1])) {
        --start;
    }
    if (start != dot) {
        onName(std::string_view(window.data() + start, kWindowSize - start));
    }
}

} // namespace

CReferenceWindow::CReferenceWindow() : m_window(BlankWindow()) {
}

void CReferenceWindow::Put(BYTE byRaw, const refscan::NameSink& onName) {
    PutByte(m_window, byRaw, onName);
}

void CReferenceWindow::Scan(const BYTE* pData, std::size_t nSize, const refscan::NameSink& onName) {
    for (std::size_t i = 0; i < nSize; ++i) {
        PutByte(m_window, pData[i], onName);
    }
}

CReferenceScanner::CReferenceScanner() : m_window(BlankWindow()) {
}

// Every match is the dot three characters before its end, so looking at each dot once finds
// each match once. Matches that end within the chunk's first three characters may have their
// dot in an earlier chunk; the head runs those bytes through the window itself.
void CReferenceScanner::Scan(const BYTE* pData, std::size_t nSize,
                             const refscan::NameSink& onName) {
    const Window entry = m_window;
    const std::size_t nHead = ScanHead(pData, nSize, onName);
    if (nHead == nSize) {
        return;
    }
    const BYTE* p = pData;
    const BYTE* const pEnd = pData + nSize;
    while ((p = static_cast<const BYTE*>(std::memchr(p, kDot, pEnd - p))) != nullptr) {
        const std::size_t nDot = p - pData;
        std::size_t nEnd = nDot;
        std::size_t nSeen = 0;
        char suffix[kSuffixSize - 1];
        // Most dots of a module's bytes are followed by no suffix: a first character that
        // begins none ends the look.
        bool bPossible = true;
        while (bPossible && nSeen < kSuffixSize - 1 && ++nEnd < nSize) {
            if (const char c = MapByte(pData[nEnd])) {
                suffix[nSeen++] = c;
                bPossible = nSeen > 1 || c == 'D' || c == 'V';
            }
        }
        ++p;
        // An unfinished suffix is completed, and matched, by the next chunk's head.
        if (!bPossible || nSeen < kSuffixSize - 1 || nEnd < nHead ||
            !IsSuffix(suffix[0], suffix[1], suffix[2])) {
            continue;
        }
        char name[kWindowSize];
        std::size_t nName = 0;
        bool bOpen = true; // no character that ends a name met yet
        for (std::size_t i = nDot; bOpen && nName < kMaxNameSize && i > 0;) {
            const char c = MapByte(pData[--i]);
            if (c == 0) {
                continue;
            }
            bOpen = IsNameChar(c);
            if (bOpen) {
                name[kMaxNameSize - 1 - nName++] = c;
            }
        }
        for (std::size_t w = kWindowSize; bOpen && nName < kMaxNameSize && w > 0; --w) {
            bOpen = IsNameChar(entry[w - 1]);
            if (bOpen) {
                name[kMaxNameSize - 1 - nName++] = entry[w - 1];
            }
        }
        if (nName == 0) {
            continue;
        }
        char* const pName = name + kMaxNameSize - nName;
        pName[nName] = kDot;
        std::copy(std::begin(suffix), std::end(suffix), pName + nName + 1);
        onName(std::string_view(pName, nName + kSuffixSize));
    }
    CarryWindow(pData + nHead, nSize - nHead);
}

// Runs the bytes up to the third character of the chunk through the window.
std::size_t CReferenceScanner::ScanHead(const BYTE* pData, std::size_t nSize,
                                        const refscan::NameSink& onName) {
    std::size_t nSeen = 0;
    std::size_t i = 0;
    while (i < nSize && nSeen < kSuffixSize - 1) {
        if (pData[i] != 0) {
            ++nSeen;
        }
        PutByte(m_window, pData[i++], onName);
    }
    return i;
}

// The window after the chunk: its last twelve characters, topped up from the window before.
void CReferenceScanner::CarryWindow(const BYTE* pData, std::size_t nSize) {
    Window next = m_window;
    std::size_t nTaken = 0;
    for (std::size_t i = nSize; i > 0 && nTaken < kWindowSize; --i) {
        if (const char c = MapByte(pData[i - 1])) {
            next[kWindowSize - 1 - nTaken++] = c;
        }
    }
    std::copy(m_window.end() - (kWindowSize - nTaken), m_window.end(), next.begin());
    m_window = next;
}
