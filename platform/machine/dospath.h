// DOS paths of the emulated machine: parsing against the current drive and directory.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kettrix::machine {

// DOS error codes the platform reports.
enum DosError : unsigned {
    kNoError = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kAccessDenied = 5,
    kInvalidDrive = 15,
    kNoMoreFiles = 18,
    kWriteProtect = 19, // the medium is write-protected: every image drive
    kWriteFault = 29,   // written, but not surely on the medium (a folder that did not sync)
    kReadFault = 30,    // the medium gave no data: a damaged image
    kDiskFull = 39,     // no room left on the medium (or the user's quota)
    kFileExists = 80,   // a new name that is taken
    // The name is a link (a symbolic one, or a second name of a file): nothing is written,
    // replaced or moved through it.
    kIsLink = 1921,
};

struct DosPath {
    int drive = 2;                  // 0 for A:
    std::vector<std::string> names; // normalised 8.3 names, no "." or ".."

    // "C:\WINDOWS\SYSTEM", or "C:\" for a root.
    std::string ToString() const;
    bool IsRoot() const { return names.empty(); }
    DosPath Parent() const;
};

// Parses text, relative to currentDrive and the current directory of the drive it names.
// Both separators are accepted; "." and ".." are resolved; names are cut to 8.3 as DOS does.
// No value for an invalid path: a bad drive letter, ".." above the root, a name DOS rejects,
// wildcards, or a path of MAX_DOS_PATH characters or more.
std::optional<DosPath> ParseDosPath(std::string_view text, int currentDrive,
                                    const std::array<DosPath, 26>& currentDirs);

} // namespace kettrix::machine
