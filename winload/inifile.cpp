// The INI reader of SYSTEM.INI and WIN.INI.
#include "winload/inifile.h"

#include <cstdio>
#include <memory>

#include "platform/win16.h"

namespace kettrix::winload {
namespace {

struct StreamCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Warning(const std::string& path, int nLine, const std::string& text) {
    return path + (nLine > 0 ? ":" + std::to_string(nLine) : std::string()) + ": " + text;
}

} // namespace

IniFile ParseIniText(const std::string& dosPath, std::string_view text) {
    IniFile ini;
    ini.path = dosPath;
    if (text.find('\0') != std::string_view::npos) {
        ini.warnings.push_back(
            Warning(dosPath, 0, "holds binary bytes, no text; none of its entries is read"));
        return ini;
    }
    ini.bRead = true;
    std::string section;
    int nLine = 0;
    while (!text.empty()) {
        ++nLine;
        const std::size_t nEnd = text.find('\n');
        std::string_view line = text.substr(0, nEnd);
        text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
        if (line.size() > kMaxIniLine) {
            ini.warnings.push_back(
                Warning(dosPath, nLine,
                        "a line of " + std::to_string(line.size()) + " characters, passed over"));
            continue;
        }
        line = Trim(line.substr(0, line.find(';')));
        while (!line.empty() && line.back() == '\r') {
            line = Trim(line.substr(0, line.size() - 1));
        }
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            const auto close = line.find(']');
            section = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                                          : close - 1));
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue; // Windows reads no entry from a line without '='
        }
        ini.entries.push_back({section, std::string(Trim(line.substr(0, equals))),
                               std::string(Trim(line.substr(equals + 1))), nLine});
    }
    return ini;
}

IniFile ReadIniFile(const std::string& dosPath) {
    const std::unique_ptr<std::FILE, StreamCloser> file(dos_fopen(dosPath.c_str(), "rb"));
    if (!file) {
        IniFile ini;
        ini.path = dosPath;
        ini.warnings.push_back(Warning(dosPath, 0,
                                       dos_access(dosPath.c_str(), 0) == 0
                                           ? "cannot be read; none of its entries is known"
                                           : "not there; none of its entries is known"));
        return ini;
    }
    std::string text;
    char block[65536];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
        text.append(block, n);
    }
    if (std::ferror(file.get())) {
        IniFile ini;
        ini.path = dosPath;
        ini.warnings.push_back(Warning(dosPath, 0, "read error; none of its entries is known"));
        return ini;
    }
    return ParseIniText(dosPath, text);
}

} // namespace kettrix::winload
