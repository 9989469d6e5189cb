// The emulated PC that the program, FGUTIL and the kettrix tool share: configuration, current
// drive and directories, and the mapping of DOS paths to the entries of the drives' stores.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/machine/config.h"
#include "platform/machine/dospath.h"
#include "platform/machine/store.h"

namespace kettrix::machine {

// Where a DOS path lands in its drive's store.
struct Location {
    unsigned error = kNoError; // a DosError when the path cannot be used
    bool exists = false;
    bool isDirectory = false;
    DosPath path;
    DriveStore* store = nullptr;
    StorePlace place;
    // The drive's host folder (or image), kept by the machine that located the path.
    const std::filesystem::path* base = nullptr;

    // The host file (or image and names inside it), for messages and tests; never opened by
    // this path: every access goes through the store with `place`. Built only when asked for.
    std::filesystem::path Host() const;
};

class Machine {
public:
    // Throws MachineError for an image drive whose image cannot be read.
    explicit Machine(MachineConfig config);

    const MachineConfig& config() const { return m_config; }
    const std::optional<DriveConfig>& drive(int index) const;

    int currentDrive() const { return m_currentDrive; }
    const DosPath& currentDirectory(int drive) const { return m_currentDirs.at(drive); }
    void setCurrentDirectory(const DosPath& dir) { m_currentDirs.at(dir.drive) = dir; }

    // A full path ("X:\...") is parsed on any thread; others on the machine's thread only, as
    // they depend on the current drive and directories.
    std::optional<DosPath> Parse(std::string_view text) const;

    // Maps a path to its entry. A missing last name is no error when allowMissing is set (for
    // files and directories about to be created). Nothing outside a drive is reachable: links
    // that leave it, and links back into the chain of folders already passed (cycles), count
    // as missing.
    Location Locate(const DosPath& path, bool allowMissing = false) const;
    Location Locate(std::string_view text, bool allowMissing = false) const;

    // A DOS folder's listing, for walks over a drive: names and the directory bit in the order
    // of the directory search; nullptr when there is no such folder.
    std::shared_ptr<const Listing> List(const DosPath& folder) const;

    // The store of a drive; nullptr when the drive has none (not configured, folder missing).
    DriveStore* Store(int drive) const;
    // The canonical host folder of a folder drive, when it exists.
    std::optional<std::filesystem::path> DriveRoot(int drive) const;

    // Operations on located entries, through the store; 0 or the DOS error. Each one that
    // changes a folder's entries updates that folder's listing. Reads may follow a link that
    // stays on the drive; every write, creation, replacement, rename and removal acts on the
    // name itself, never on what a link there leads to.
    unsigned Open(const Location& at, int flags, mode_t mode, int* fd) const;
    unsigned Details(const Location& at, EntryDetails* out) const;
    unsigned Remove(const Location& at) const;
    unsigned MakeDirectory(const Location& at) const;
    unsigned Rename(const Location& from, const Location& to) const;
    unsigned Replace(const Location& replaced, const Location& replacement) const;
    unsigned Commit(const Location& folder) const;
    unsigned SetAttributes(const Location& at, unsigned attrib) const;
    // True when the located name is a link: a symbolic one, or a file with a second name.
    bool IsLink(const Location& at) const;

    // Counts the changes of folder entries made through the platform (creation, removal,
    // rename), so that answers kept about entries know when to go.
    std::uint64_t EntryChanges() const { return m_entryChanges; }

    // Makes a host folder reachable as a removable drive (never scanned), taking the highest
    // free letter; no value when every letter is taken or the folder does not exist.
    std::optional<int> MountHostFolder(const std::filesystem::path& folder);

private:
    MachineConfig m_config;
    std::array<std::unique_ptr<DriveStore>, 26> m_stores;
    mutable std::atomic<std::uint64_t> m_entryChanges{0};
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
