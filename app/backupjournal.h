// The backup journal's lines: where each backup in SAVE came from, parsed over a bounds-checked
// view so that a damaged, cut or hand-edited journal is reported line by line and never
// followed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kettrix::journal {

// In SAVE beside the backups; not a module's extension, so never taken for a backup.
inline constexpr char kJournalName[] = "BACKUPS.JNL";
// The first field of every line: the format, so that a later one can be told apart.
inline constexpr std::string_view kLineTag = "K1";
inline constexpr char kFieldSeparator = '\t';
inline constexpr std::size_t kFields = 6; // tag, time, size, CRC-32, backup name, original path
inline constexpr std::size_t kMaxLine = 512;

struct Entry {
    std::int64_t time = 0;    // seconds since 1970, when the backup was made
    std::uint32_t size = 0;   // bytes
    std::uint32_t crc = 0;    // CRC-32 of the bytes (zlib's)
    std::string backupName;   // an 8.3 name in SAVE
    std::string originalPath; // the absolute DOS path the module was deleted from

    bool operator==(const Entry&) const = default;
};

// One line of the journal: an entry, or why the line is no entry.
struct Line {
    std::string text; // without the line end
    std::optional<Entry> entry;
    std::string problem;
};

// Every complete line, in order; a last line without its end is a write cut short and is left
// out.
std::vector<Line> ParseJournal(std::string_view bytes);
// The line's entry, or no value with the reason in *pProblem.
std::optional<Entry> ParseLine(std::string_view text, std::string* pProblem);
// The entry as its line, without the line end.
std::string FormatLine(const Entry& entry);

} // namespace kettrix::journal
