// FAT 8.3 name rules.
#include "platform/machine/shortname.h"

#include "platform/base/ascii.h"

#include <array>
#include <string>

namespace kettrix::machine {

namespace {

using base::AsciiUpper;

// Judges, cuts and makes FAT 8.3 names, and matches them against wildcards. One table of allowed
// bytes, with no lower-case letters and no dot, decides what a name may hold, so typed and host
// names are upper-cased before they are tested. For matching, names are laid out as 11 fixed
// places, where the dot is implied and short parts are padded with spaces. Nothing here keeps
// state between calls; MakeAlias relies on its caller to say which aliases are taken.
constexpr std::string_view kSpecialCharacters = "!#$%&'()-@^_`{}~";

// By byte: every name of every folder listed is judged by it.
constexpr std::array<bool, 256> kShortNameChars = [] {
    std::array<bool, 256> table{};
    for (char c = 'A'; c <= 'Z'; ++c) {
        table[static_cast<unsigned char>(c)] = true;
    }
    for (char c = '0'; c <= '9'; ++c) {
        table[static_cast<unsigned char>(c)] = true;
    }
    for (const char c : kSpecialCharacters) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

bool IsShortNameChar(char c) {
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    return kShortNameChars[static_cast<unsigned char>(c)];
}

bool AllShortNameChars(std::string_view text) {
    for (char c : text) {
        if (!IsShortNameChar(c)) {
            return false;
        }
    }
    return true;
}

// The 11 characters of an FCB name: base padded to 8, extension padded to 3.
std::array<char, 11> FcbForm(std::string_view name, bool expandStar) {
    std::array<char, 11> out;
    out.fill(' ');
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    auto fill = [&](std::string_view part, std::size_t start, std::size_t width) {
        for (std::size_t i = 0; i < width && i < part.size(); ++i) {
            // The star ends its part: "A*B.C" gives A, seven question marks, then C and two
            // spaces.
            if (expandStar && part[i] == '*') {
                for (std::size_t j = i; j < width; ++j) {
                    out[start + j] = '?';
                }
                return;
            }
            out[start + i] = AsciiUpper(part[i]);
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

} // namespace

bool IsShortName(std::string_view name) {
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8 || !AllShortNameChars(base)) {
        return false;
    }
    if (dot == std::string_view::npos) {
        return true;
    }
    // This is everything after the first dot, so a second dot is rejected as a character outside
    // the table: "A.B.C" fails, as does "A." for its empty extension.
    const std::string_view ext = name.substr(dot + 1);
    return !ext.empty() && ext.size() <= 3 && AllShortNameChars(ext);
}

std::optional<std::string> NormalizeTypedName(std::string_view name) {
    if (name == "." || name == "..") {
        return std::string(name);
    }
    const auto dot = name.find('.');
    if (dot != std::string_view::npos && name.find('.', dot + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    std::string base;
    for (char c : name.substr(0, dot)) {
        base += AsciiUpper(c);
    }
    std::string ext;
    if (dot != std::string_view::npos) {
        for (char c : name.substr(dot + 1)) {
            ext += AsciiUpper(c);
        }
    }
    // Tested before the cut, so a bad character past the eighth place still rejects the name. An
    // empty extension passes: "ABC." becomes "ABC".
    if (base.empty() || !AllShortNameChars(base) || !AllShortNameChars(ext)) {
        return std::nullopt;
    }
    std::string out = base.substr(0, 8);
    if (!ext.empty()) {
        out += '.' + ext.substr(0, 3);
    }
    return out;
}

std::string MakeAlias(std::string_view hostName,
                      const std::function<bool(const std::string&)>& taken) {
    const auto lastDot = hostName.rfind('.');
    // A leading dot starts no extension: ".profile" becomes PROFIL~1.
    const bool hasExt = lastDot != std::string_view::npos && lastDot > 0;
    auto usable = [](std::string_view part, std::size_t limit) {
        std::string out;
        for (char c : part) {
            const char u = AsciiUpper(c);
            if (out.size() < limit && IsShortNameChar(u)) {
                out += u;
            }
        }
        return out;
    };
    std::string base = usable(hasExt ? hostName.substr(0, lastDot) : hostName, 6);
    const std::string ext = hasExt ? usable(hostName.substr(lastDot + 1), 3) : "";
    if (base.empty()) {
        base.push_back('_');
    }
    for (unsigned number = 1;; ++number) {
        // Appended piece by piece: an expression of string temporaries here sets off a false
        // overlap warning (-Wrestrict) in GCC 12's optimiser.
        const std::string digits = std::to_string(number);
        // The base gives way to longer numbers so that the part before the dot stays within 8:
        // "longname.html" gives LONGNA~1.HTM, and at number 10 LONGN~10.HTM.
        std::string alias = base.substr(0, 8 - 1 - digits.size());
        alias.push_back('~');
        alias.append(digits);
        if (!ext.empty()) {
            alias.push_back('.');
            alias.append(ext);
        }
        // The loop has no other way out, so taken has to answer false for some number.
        if (!taken(alias)) {
            return alias;
        }
    }
}

bool MatchesMask(std::string_view shortName, std::string_view mask) {
    if (mask == "*.*") {
        return true; // all eleven places are wild: the mask of every walk
    }
    // A mask of "*" alone has a blank extension, so it matches README but not README.TXT.
    const auto name = FcbForm(shortName, false);
    const auto pattern = FcbForm(mask, true);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i]) {
            return false;
        }
    }
    return true;
}

} // namespace kettrix::machine
