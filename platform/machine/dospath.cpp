// Parsing and printing DOS paths.
#include "platform/machine/dospath.h"

#include <cctype>

#include "platform/base/wintypes.h"
#include "platform/machine/shortname.h"

namespace kettrix::machine {

// Turns typed text into a DosPath and back. ParseDosPath starts from a drive's root or its current
// directory and applies the text name by name, so that the names it adds need no further
// resolving. ToString writes them after the drive letter, and Parent drops the last one, leaving a
// root as it is.
std::string DosPath::ToString() const {
    std::string out{static_cast<char>('A' + drive), ':'};
    if (names.empty()) {
        return out + '\\';
    }
    for (const std::string& name : names) {
        out += '\\';
        out += name;
    }
    return out;
}

DosPath DosPath::Parent() const {
    DosPath parent = *this;
    if (!parent.names.empty()) {
        parent.names.pop_back();
    }
    return parent;
}

std::optional<DosPath> ParseDosPath(std::string_view text, int currentDrive,
                                    const std::array<DosPath, 26>& currentDirs) {
    if (text.empty() || text.size() >= MAX_DOS_PATH || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // Has to be 0 to 25, since it indexes currentDirs below.
    int drive = currentDrive;
    if (text.size() >= 2 && text[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(text[0]))) {
            return std::nullopt;
        }
        drive = std::toupper(static_cast<unsigned char>(text[0])) - 'A';
        text.remove_prefix(2);
    }
    const bool absolute = !text.empty() && (text[0] == '\\' || text[0] == '/');
    // With D:\GAMES current on D:, "D:SAVE" gives D:\GAMES\SAVE and "D:\SAVE" starts at the root.
    DosPath path = absolute ? DosPath{drive, {}} : currentDirs[static_cast<std::size_t>(drive)];
    // An entry of currentDirs left at its default says C: whatever its index, so the drive is set
    // here.
    path.drive = drive;
    std::size_t start = 0;
    // start may equal size(), after a trailing separator or for a bare "D:"; that last name is
    // empty and skipped, and size() + 1 ends the loop.
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of("\\/", start);
        const std::string_view name = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            if (path.names.empty()) {
                return std::nullopt;
            }
            path.names.pop_back();
            continue;
        }
        // A name DOS takes as it stands, as every path the walk makes is built of: the same as
        // its normal form, without building that.
        if (IsShortName(name)) {
            path.names.emplace_back(name);
            continue;
        }
        auto normal = NormalizeTypedName(name);
        if (!normal) {
            return std::nullopt;
        }
        path.names.push_back(std::move(*normal));
    }
    return path;
}

} // namespace kettrix::machine
