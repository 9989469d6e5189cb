// Temporary files are found by the directory search and removed through the run time, so a
// name planted as a link never leads the removal to another file.
#include "linkdb/stalefiles.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kNumber = "%05X";
constexpr std::size_t kDigits = 5;

bool IsUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

} // namespace

void RemoveStaleFiles(LPCSTR pszDir, LPCSTR pszNameFormat) {
    const std::string_view format = pszNameFormat;
    const std::size_t at = format.find(kNumber);
    if (at == std::string_view::npos) {
        return;
    }
    const std::string_view prefix = format.substr(0, at);
    const std::string_view suffix = format.substr(at + kNumber.size());
    // The search's "?" also matches shorter names: the form is checked on each name found.
    const std::string mask = std::string(prefix) + std::string(kDigits, '?') + std::string(suffix);
    std::vector<std::string> stale;
    find_t found;
    for (unsigned error = dos_findfirst((pszDir + mask).c_str(), _A_NORMAL, &found); error == 0;
         error = dos_findnext(&found)) {
        const std::string_view name = found.name;
        if (name.size() == prefix.size() + kDigits + suffix.size() && name.starts_with(prefix) &&
            name.ends_with(suffix) &&
            std::all_of(name.begin() + prefix.size(), name.end() - suffix.size(),
                        IsUpperHexDigit)) {
            stale.emplace_back(name);
        }
    }
    for (const std::string& name : stale) {
        dos_removeplain((pszDir + name).c_str());
    }
}
