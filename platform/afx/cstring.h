// CString: the framework's byte string. Bytes are Windows-1252 text; nothing is converted.
#pragma once

#include <compare>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/afx/stringstorage.h"
#include "platform/base/wintypes.h"

class CString {
public:
    CString() = default;
    CString(LPCSTR lpsz) : m_str(lpsz ? lpsz : "", lpsz ? std::strlen(lpsz) : 0) {}
    CString(LPCSTR lpch, int nLength) : m_str(lpch, static_cast<std::size_t>(nLength)) {}
    CString(char ch, int nRepeat = 1) { m_str.Resize(static_cast<std::size_t>(nRepeat), ch); }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.Clear(); }

    char GetAt(int nIndex) const { return m_str.data()[nIndex]; }
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch) { m_str.data()[nIndex] = ch; }

    operator LPCSTR() const { return m_str.data(); }

    CString& operator+=(const CString& string);
    CString& operator+=(LPCSTR lpsz);
    CString& operator+=(char ch);
    friend CString operator+(const CString& left, const CString& right);
    friend CString operator+(const CString& left, LPCSTR right);
    friend CString operator+(LPCSTR left, const CString& right);
    friend CString operator+(const CString& left, char right);

    // Byte-wise comparison of unsigned bytes: <0, 0 or >0.
    int Compare(LPCSTR lpsz) const;
    friend bool operator==(const CString& left, const CString& right) {
        return left.View() == right.View();
    }
    friend bool operator==(const CString& left, LPCSTR right) { return left.Compare(right) == 0; }
    friend std::strong_ordering operator<=>(const CString& left, const CString& right) {
        return left.View() <=> right.View();
    }
    friend std::strong_ordering operator<=>(const CString& left, LPCSTR right) {
        return left.Compare(right) <=> 0;
    }

    // Counts are clamped to the string, as the framework does.
    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Right(int nCount) const;

    // Position of the first (last) occurrence, or -1.
    int Find(char ch) const;
    int Find(LPCSTR lpszSub) const;
    int ReverseFind(char ch) const;

    // Only a to z (A to Z) change; bytes from 0x80 on stay as they are.
    void MakeUpper();

    // printf-style formatting; replaces the content.
    void Format(LPCSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));

    // A writable buffer of at least nMinBufLength bytes plus a terminator. ReleaseBuffer ends
    // the string at nNewLength, or at the first NUL when it is -1.
    LPSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);

    std::string_view View() const { return m_str.view(); }

private:
    kettrix::afx::StringStorage m_str;
};

template <> struct std::hash<CString> {
    std::size_t operator()(const CString& string) const noexcept {
        return std::hash<std::string_view>{}(string.View());
    }
};
