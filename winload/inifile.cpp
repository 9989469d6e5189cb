// The INI reader of SYSTEM.INI and WIN.INI.
#include "winload/inifile.h"

#include "winload/dosfile.h"

namespace kettrix::winload {
namespace {

// Cuts INI text into entries that carry their section and line number, and gathers problems as
// warnings instead of failing. ReadIniFile fetches the bytes and passes them to ParseIniText;
// without bytes it returns no entries, one warning and readable still false. A line number of 0
// marks a warning about the file as a whole.
std::string Warning(const std::string& path, int lineNumber, const std::string& text) {
    std::string warning = path;
    if (lineNumber > 0) {
        warning += ':';
        warning += std::to_string(lineNumber);
    }
    warning += ": ";
    warning += text;
    return warning;
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // A character other than a blank exists here, so the second search cannot fail: "  ab " has
    // first 2 and last 3, which gives length 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

IniFile ParseIniText(const std::string& dosPath, std::string_view text) {
    IniFile ini;
    ini.path = dosPath;
    if (text.find('\0') != std::string_view::npos) {
        ini.warnings.push_back(
            Warning(dosPath, 0, "holds binary bytes, no text; none of its entries is read"));
        return ini;
    }
    ini.readable = true;
    std::string section;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before any line is skipped, so that the numbers match the file.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed takes all that is left, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.size() > kMaxIniLine) {
            ini.warnings.push_back(
                Warning(dosPath, lineNumber,
                        "a line of " + std::to_string(line.size()) + " characters, passed over"));
            continue;
        }
        line = TrimBlanks(line.substr(0, line.find(';')));
        // TrimBlanks stops at a carriage return, so blanks before one need a second trim: "a=b \r"
        // becomes "a=b ", then "a=b".
        while (!line.empty() && line.back() == '\r') {
            line = TrimBlanks(line.substr(0, line.size() - 1));
        }
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            const auto close = line.find(']');
            // In "[boot]" the bracket is at 5, so 4 characters are taken from 1; without a closing
            // bracket the rest of the line is the name.
            section = TrimBlanks(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            continue;
        }
        // The first '=' divides the line; later ones stay in the value.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue; // Windows reads no entry from a line without '='
        }
        ini.entries.push_back({section, std::string(TrimBlanks(line.substr(0, equals))),
                               std::string(TrimBlanks(line.substr(equals + 1))), lineNumber});
    }
    return ini;
}

IniFile ReadIniFile(const std::string& dosPath) {
    const DosFileText file = ReadDosFile(dosPath);
    if (file.text) {
        return ParseIniText(dosPath, *file.text);
    }
    IniFile ini;
    ini.path = dosPath;
    ini.warnings.push_back(Warning(dosPath, 0,
                                   file.error == DosFileError::Unreadable
                                       ? "cannot be read; none of its entries is known"
                                       : "not there; none of its entries is known"));
    return ini;
}

} // namespace kettrix::winload
