// The emulated PC that the program, FGUTIL and the kettrix tool share: configuration, current
// drive and directories, and the mapping of DOS paths to host files.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

#include "platform/machine/config.h"
#include "platform/machine/dospath.h"

namespace kettrix::machine {

// Where a DOS path lands on the host.
struct Location {
    unsigned error = kNoError;  // a DosError when the path cannot be used
    std::filesystem::path host; // the host file, or where a new one would be created
    bool exists = false;
    bool isDirectory = false;
    DosPath path;
    std::vector<std::filesystem::path> chain; // canonical host folders from the root down
};

class Machine {
public:
    explicit Machine(MachineConfig config);

    const MachineConfig& config() const { return m_config; }
    const std::optional<DriveConfig>& drive(int index) const;

    int currentDrive() const { return m_currentDrive; }
    void setCurrentDrive(int drive) { m_currentDrive = drive; }
    const DosPath& currentDirectory(int drive) const { return m_currentDirs.at(drive); }
    void setCurrentDirectory(const DosPath& dir) { m_currentDirs.at(dir.drive) = dir; }

    std::optional<DosPath> Parse(std::string_view text) const;

    // Maps a path to its host file. A missing last name is no error when allowMissing is set
    // (for files and directories about to be created). Nothing outside a drive's host folder
    // is reachable: links that leave it, and links back into the chain of folders already
    // passed (cycles), count as missing.
    Location Locate(const DosPath& path, bool allowMissing = false) const;
    Location Locate(std::string_view text, bool allowMissing = false) const;

    // True when a link entry of folder `folder` (reached through the chain `visited`) may be
    // followed: it stays on the drive and closes no cycle.
    bool MayFollow(int drive, const std::filesystem::path& linkTarget,
                   const std::vector<std::filesystem::path>& visited) const;

    // Forgets the folders remembered by Locate; every change of a folder's entries through the
    // platform calls it, since new or vanished entries can move aliases.
    void ForgetFolders() const { m_knownFolders.clear(); }

    // The canonical host folder of a drive, when it exists.
    std::optional<std::filesystem::path> DriveRoot(int drive) const;

    // Makes a host folder reachable as a removable drive (never scanned), taking the highest
    // free letter; no value when every letter is taken or the folder does not exist.
    std::optional<int> MountHostFolder(const std::filesystem::path& folder);

private:
    struct KnownFolder {
        std::filesystem::path host;
        std::vector<std::filesystem::path> chain;
        dev_t device;
        ino_t inode;
    };
    const KnownFolder* FindKnownFolder(const std::string& dosPath, struct stat* st) const;
    void RememberFolder(const std::string& dosPath, const std::filesystem::path& host,
                        const std::vector<std::filesystem::path>& chain,
                        const struct stat& st) const;

    MachineConfig m_config;
    // DOS folder path to its host folder, so that lookups of many files in one folder walk the
    // path once. An entry counts only while the host folder is still the same inode.
    mutable std::unordered_map<std::string, KnownFolder> m_knownFolders;
    std::array<std::optional<std::filesystem::path>, 26> m_roots;
    int m_currentDrive = 2;
    std::array<DosPath, 26> m_currentDirs;
};

// The DOS path of a host file: inside a drive's folder when one holds it, otherwise (with
// mountOutside) on a drive mounted for its folder. No value when the file does not exist, lies
// outside every drive without mountOutside, or no letter is free.
std::optional<std::string> DosPathOfHostFile(const std::filesystem::path& hostFile,
                                             bool mountOutside = true);

// The machine of this process. Boots from DefaultPrefix() on first use; when that fails the
// reason goes to standard error once and the machine has no drives.
Machine& Current();

// Replaces the machine of this process (the tool at start-up, tests with temporary machines).
// Throws MachineError.
void Boot(const std::filesystem::path& prefix);
void Boot(MachineConfig config);

} // namespace kettrix::machine
