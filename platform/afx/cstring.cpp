// CString operations that are more than one line.
#include "platform/afx/cstring.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>

namespace {

// Implements the string operations on m_str, with null C strings treated as empty. Clamp turns
// signed positions and counts into sizes within the text, so out-of-range arguments shorten a
// result instead of failing. Format and the GetBuffer and ReleaseBuffer pair size the storage
// first and let characters be written straight into it.
std::size_t Clamp(int value, std::size_t limit) {
    return value < 0 ? 0 : std::min(static_cast<std::size_t>(value), limit);
}

} // namespace

CString& CString::operator+=(const CString& string) {
    m_str.Append(string.m_str.data(), string.m_str.size());
    return *this;
}

CString& CString::operator+=(LPCSTR lpsz) {
    if (lpsz) {
        m_str.Append(lpsz, std::strlen(lpsz));
    }
    return *this;
}

CString& CString::operator+=(char ch) {
    m_str.Append(&ch, 1);
    return *this;
}

CString operator+(const CString& left, const CString& right) {
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, LPCSTR right) {
    CString result(left);
    result += right;
    return result;
}

CString operator+(LPCSTR left, const CString& right) {
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, char right) {
    CString result(left);
    result += right;
    return result;
}

int CString::Compare(LPCSTR lpsz) const {
    return View().compare(lpsz ? lpsz : "");
}

CString CString::Left(int nCount) const {
    const std::size_t count = Clamp(nCount, m_str.size());
    return CString(m_str.data(), static_cast<int>(count));
}

CString CString::Mid(int nFirst) const {
    // The full length is more than can remain after nFirst; the other overload cuts it down.
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const {
    const std::size_t first = Clamp(nFirst, m_str.size());
    // The count is limited to what follows first: Mid(4, 5) of "ABCDEF" gives "EF", and a start
    // past the end gives an empty string.
    const std::size_t count = Clamp(nCount, m_str.size() - first);
    return CString(m_str.data() + first, static_cast<int>(count));
}

CString CString::Right(int nCount) const {
    const std::size_t count = Clamp(nCount, m_str.size());
    return CString(m_str.data() + m_str.size() - count, static_cast<int>(count));
}

int CString::Find(char ch) const {
    const auto position = View().find(ch);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

int CString::Find(LPCSTR lpszSub) const {
    // An empty search text is found at position 0.
    const auto position = View().find(lpszSub ? lpszSub : "");
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

int CString::ReverseFind(char ch) const {
    const auto position = View().rfind(ch);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

void CString::MakeUpper() {
    for (char& ch : std::span(m_str.data(), m_str.size())) {
        // Only the ASCII letters change; accented characters of a code page keep their bytes.
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
    }
}

void CString::Format(LPCSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    va_list measure;
    // Measuring uses up its argument list, so it runs on a copy and args stays fresh for the
    // second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, lpszFormat, measure);
    va_end(measure);
    // The old text goes before the arguments are read again, so none of them may point into this
    // string.
    m_str.Clear();
    m_str.Resize(static_cast<std::size_t>(std::max(length, 0)));
    if (length > 0) {
        // The extra 1 is for the terminating zero that vsnprintf writes after the text. A negative
        // length, its error result, leaves the string empty.
        std::vsnprintf(m_str.data(), m_str.size() + 1, lpszFormat, args);
    }
    va_end(args);
}

LPSTR CString::GetBuffer(int nMinBufLength) {
    // Growing changes the string's length too, so a caller that writes less must set the real
    // length with ReleaseBuffer.
    if (nMinBufLength > GetLength()) {
        m_str.Resize(static_cast<std::size_t>(nMinBufLength));
    }
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    // A negative length means up to the first zero byte; any other is capped at the current size,
    // so this can only shorten the string.
    const std::size_t length =
        nNewLength < 0 ? std::strlen(m_str.data()) : Clamp(nNewLength, m_str.size());
    m_str.Resize(length);
}
