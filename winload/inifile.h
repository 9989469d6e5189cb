// SYSTEM.INI and WIN.INI read as Windows reads them: "[section]" lines, "key=value" lines with
// blanks around both trimmed, ';' starting a comment, no quotes, every repeated key kept.
#pragma once

#include <string>
#include <vector>

namespace kettrix::winload {

struct IniEntry {
    std::string section; // as written, without the brackets
    std::string key;     // as written
    std::string value;   // as written, up to a ';'
    int lineNumber = 0;
};

struct IniFile {
    std::string path;
    bool readable = false; // false: missing, unreadable or not text; see the warnings
    std::vector<IniEntry> entries;
    std::vector<std::string> warnings; // each naming the file, and the line where there is one
};

// Lines longer than this are no entry Windows would read whole; they are passed over.
constexpr std::size_t kMaxIniLine = 4096;

IniFile ReadIniFile(const std::string& dosPath);

// The text without the blanks and tabs around it.
std::string_view TrimBlanks(std::string_view text);
// The same over text already read.
IniFile ParseIniText(const std::string& dosPath, std::string_view text);

} // namespace kettrix::winload
