// The journal's line format: six fields separated by tabs, each checked before it is believed.
#include "app/backupjournal.h"

#include <charconv>
#include <cstdio>

#include "platform/win16.h"

namespace kettrix::journal {
namespace {

// Reads the whole field as one number or gives no value. from_chars skips no blanks and takes no
// plus sign or 0x prefix, and the end test refuses trailing text, so "12a" fails. A value too
// large for T fails as well instead of wrapping: 4294967296 gives nothing for a 32-bit size.
template <typename T> std::optional<T> Number(std::string_view text, int base) {
    T value{};
    if (text.empty() || text.size() > 20) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// An absolute DOS path whose every name is a plain 8.3 name: no "." or "..", no other
// separator, nothing that could lead elsewhere than where it reads.
bool IsAbsoluteDosPath(std::string_view path) {
    // Four characters are the least that can name a file: the three of "C:\" and one more. This
    // test comes first, so the indexing after it stays in bounds.
    if (path.size() < 4 || path.size() >= 260 || path[1] != ':' || path[2] != '\\') {
        return false;
    }
    const char letter = path[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
        return false;
    }
    std::string_view rest = path.substr(3);
    while (!rest.empty()) {
        const std::size_t nSlash = rest.find('\\');
        const std::string_view name = rest.substr(0, nSlash);
        if (!dos_isshortname(name)) {
            return false;
        }
        // The last name has no separator behind it and ends the loop. In "C:\A\" the name A has
        // one with nothing after it, which the next test refuses.
        rest = nSlash == std::string_view::npos ? std::string_view() : rest.substr(nSlash + 1);
        if (nSlash != std::string_view::npos && rest.empty()) {
            return false; // a folder, not a file
        }
    }
    return true;
}

} // namespace

// On failure *pProblem receives the reason, so pProblem must not be null; on success it is left as
// it was.
std::optional<Entry> ParseLine(std::string_view text, std::string* pProblem) {
    const auto fail = [&](const char* pszWhy) {
        *pProblem = pszWhy;
        return std::nullopt;
    };
    if (text.size() > kMaxLine) {
        return fail("line too long");
    }
    std::vector<std::string_view> fields;
    for (std::size_t nStart = 0;;) {
        const std::size_t nEnd = text.find(kFieldSeparator, nStart);
        // Without a further tab nEnd is npos, and substr cuts the oversized count to the rest of
        // the text. A tab at the very end therefore yields an empty last field, which still
        // counts.
        fields.push_back(text.substr(nStart, nEnd - nStart));
        if (nEnd == std::string_view::npos) {
            break;
        }
        nStart = nEnd + 1;
    }
    // The count is settled before any field is indexed, so the fixed indices up to 5 below are
    // valid.
    if (fields.size() != kFields || fields[0] != kLineTag) {
        return fail("not a journal line");
    }
    Entry entry;
    const auto time = Number<std::int64_t>(fields[1], 10);
    const auto size = Number<std::uint32_t>(fields[2], 10);
    // Exactly eight digits, as FormatLine pads them: a checksum that lost a digit would otherwise
    // still read as a number.
    const auto crc = fields[3].size() == 8 ? Number<std::uint32_t>(fields[3], 16) : std::nullopt;
    // A minus sign parses for the signed time, so the range is tested here; the unsigned fields
    // refuse it in Number.
    if (!time || *time < 0 || !size || !crc) {
        return fail("bad time, size or CRC-32");
    }
    if (!dos_isshortname(fields[4])) {
        return fail("backup name is not a plain name in SAVE");
    }
    if (!IsAbsoluteDosPath(fields[5])) {
        return fail("original path is not an absolute DOS path");
    }
    entry.time = *time;
    entry.size = *size;
    entry.crc = *crc;
    entry.backupName = fields[4];
    entry.originalPath = fields[5];
    return entry;
}

// A line that fails to parse stays in the result with its text and problem, and the ones after it
// are still read. An empty line counts as such a failure.
std::vector<Line> ParseJournal(std::string_view bytes) {
    std::vector<Line> lines;
    for (std::size_t nEnd = bytes.find('\n'); nEnd != std::string_view::npos;
         nEnd = bytes.find('\n')) {
        Line line;
        line.text = bytes.substr(0, nEnd);
        line.entry = ParseLine(line.text, &line.problem);
        lines.push_back(std::move(line));
        bytes.remove_prefix(nEnd + 1);
    }
    return lines;
}

// Checks nothing: an entry with a negative time, or with a tab in a name, gives a line that
// ParseLine refuses.
std::string FormatLine(const Entry& entry) {
    char szNumbers[64];
    // At most 20, 10 and 8 characters with two tabs and the final null make 41, so the buffer
    // cannot cut a number short.
    std::snprintf(szNumbers, sizeof szNumbers, "%lld\t%lu\t%08lX",
                  static_cast<long long>(entry.time), static_cast<unsigned long>(entry.size),
                  static_cast<unsigned long>(entry.crc));
    std::string text(kLineTag);
    text += kFieldSeparator;
    text += szNumbers;
    text += kFieldSeparator;
    text += entry.backupName;
    text += kFieldSeparator;
    text += entry.originalPath;
    return text;
}

} // namespace kettrix::journal
