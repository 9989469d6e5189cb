// Reading host folders as FAT directories, with a small cache for path lookups.
#include "platform/machine/hostdir.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/dos.h"
#include "platform/machine/ascii.h"
#include "platform/machine/shortname.h"

namespace kettrix::machine {
namespace fs = std::filesystem;

namespace {

// Turns a host folder into a sorted list of entries with 8.3 names and DOS attribute bytes, and
// keeps such readings for later lookups. Read takes the status of the entries through the folder's
// handle, lets AssignDosNames name them and leaves the result with Remember, under the folder's
// path with its inode and modification time. Cached hands that reading out while both still match
// and otherwise reads again. The map is shared by the whole process under g_cacheMutex; a reading
// itself is const and counted, so a caller can hold one after the map has dropped it.
constexpr const char* kAttributeName = "user.DOSATTRIB";
constexpr unsigned kStoredBits = _A_HIDDEN | _A_SYSTEM | _A_ARCH | _A_RDONLY;

// Returns the stored bits, or -1 when the host file has no such attribute.
int ReadStoredBits(const fs::path& host) {
    // The call may fill all but the last byte, so strtoul always meets a zero. A stored "0x22"
    // gives hidden and archive; a value too long for the buffer or without the 0x prefix counts as
    // none.
    char value[64] = {};
    const ssize_t size = lgetxattr(host.c_str(), kAttributeName, value, sizeof value - 1);
    if (size <= 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
        return -1;
    }
    return static_cast<int>(std::strtoul(value + 2, nullptr, 16) & kStoredBits);
}

// Three passes, so that names which are valid short names keep them whatever else the folder
// holds: exact short names first, then names that only need upper-casing, then aliases.
void AssignDosNames(std::vector<HostEntry>& entries) {
    // The host returns names in no fixed order; sorting first makes the choice of who keeps a
    // contested name the same at every reading.
    std::sort(entries.begin(), entries.end(),
              [](const HostEntry& a, const HostEntry& b) { return a.hostName < b.hostName; });
    std::unordered_set<std::string> taken;
    // These pointers hold because the vector neither grows nor is sorted again until the aliases
    // are given. With README.TXT and readme.txt in one folder, the first keeps its name in the
    // first pass and the second ends up here.
    std::vector<HostEntry*> pending;
    for (HostEntry& entry : entries) {
        if (IsShortName(entry.hostName) && taken.insert(entry.hostName).second) {
            entry.dosName = entry.hostName;
        }
    }
    for (HostEntry& entry : entries) {
        if (!entry.dosName.empty()) {
            continue;
        }
        const std::string upper = AsciiUpper(entry.hostName);
        if (IsShortName(upper) && taken.insert(upper).second) {
            entry.dosName = upper;
        } else {
            pending.push_back(&entry);
        }
    }
    for (HostEntry* entry : pending) {
        entry->dosName = MakeAlias(
            entry->hostName, [&](const std::string& alias) { return taken.count(alias) > 0; });
        taken.insert(entry->dosName);
    }
    std::sort(entries.begin(), entries.end(),
              [](const HostEntry& a, const HostEntry& b) { return a.dosName < b.dosName; });
}

struct CacheSlot {
    struct timespec mtime;
    ino_t inode;
    std::shared_ptr<const HostDirectory> directory;
};

std::mutex g_cacheMutex;
std::unordered_map<std::string, CacheSlot> g_cache;
constexpr std::size_t kCacheLimit = 1024;

void Remember(const fs::path& folder, const struct stat& st,
              const std::shared_ptr<const HostDirectory>& directory) {
    std::lock_guard lock(g_cacheMutex);
    // A full map is emptied as a whole instead of tracking which folder was used last; the cost is
    // one new reading for a folder looked up again.
    if (g_cache.size() >= kCacheLimit) {
        g_cache.clear();
    }
    g_cache[folder.string()] = CacheSlot{st.st_mtim, st.st_ino, directory};
}

} // namespace

unsigned ReadDosAttributes(const fs::path& host, bool isDirectory, unsigned mode,
                           std::string_view hostName) {
    unsigned attrib = isDirectory ? _A_SUBDIR : 0;
    const int stored = ReadStoredBits(host);
    if (stored >= 0) {
        // Stored bits replace the defaults altogether, and a file's stored read-only bit is
        // ignored in favour of its permissions: a stored 0x3 on a file the owner may write gives
        // hidden alone.
        attrib |=
            static_cast<unsigned>(stored) & (isDirectory ? kStoredBits : kStoredBits & ~_A_RDONLY);
    } else {
        if (!hostName.empty() && hostName[0] == '.') {
            attrib |= _A_HIDDEN;
        }
        if (!isDirectory) {
            attrib |= _A_ARCH;
        }
    }
    if (!isDirectory && (mode & S_IWUSR) == 0) {
        attrib |= _A_RDONLY;
    }
    return attrib;
}

bool WriteDosAttributes(const fs::path& host, unsigned attrib) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) {
        return false;
    }
    const bool isDirectory = S_ISDIR(st.st_mode);
    if (!isDirectory) {
        const mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
        mode_t mode = st.st_mode & 07777;
        // Read-only takes the write permission from everyone, but clearing it gives it back to the
        // owner alone: 0664 becomes 0444 and then 0644.
        mode = (attrib & _A_RDONLY) ? (mode & ~writeBits) : (mode | S_IWUSR);
        if (chmod(host.c_str(), mode) != 0) {
            return false;
        }
    }
    const unsigned stored = attrib & (isDirectory ? kStoredBits : kStoredBits & ~_A_RDONLY);
    char value[16];
    const int length = std::snprintf(value, sizeof value, "0x%x", stored);
    if (setxattr(host.c_str(), kAttributeName, value, static_cast<size_t>(length), 0) == 0) {
        return true;
    }
    // Without extended attributes the host can still show the default bits.
    return stored == (isDirectory ? 0u : static_cast<unsigned>(_A_ARCH));
}

std::shared_ptr<const HostDirectory> HostDirectory::Read(const fs::path& folder) {
    auto directory = std::make_shared<HostDirectory>();
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return nullptr;
    }
    struct stat folderStat;
    // Taken before the names are read, so that an entry added meanwhile leaves the folder with a
    // later time than the one remembered, and the next lookup reads again.
    fstat(dirFd, &folderStat);
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return nullptr;
    }
    while (const dirent* item = readdir(dir)) {
        const std::string_view name = item->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat st;
        // The first status is the link's own, to tell that it is one; for a link a second call
        // replaces it with the target's, whose type and size count.
        if (fstatat(dirFd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        HostEntry entry;
        entry.hostName = std::string(name);
        entry.isSymlink = S_ISLNK(st.st_mode);
        if (entry.isSymlink && fstatat(dirFd, item->d_name, &st, 0) != 0) {
            continue; // a dangling link shows nothing
        }
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            continue; // devices, sockets and pipes have no place on a FAT drive
        }
        entry.isDirectory = S_ISDIR(st.st_mode);
        entry.size = static_cast<std::uint64_t>(st.st_size);
        entry.mtime = st.st_mtim.tv_sec;
        entry.attrib = ReadDosAttributes(folder / entry.hostName, entry.isDirectory, st.st_mode,
                                         entry.hostName);
        directory->m_entries.push_back(std::move(entry));
    }
    closedir(dir);
    AssignDosNames(directory->m_entries);
    Remember(folder, folderStat, directory);
    return directory;
}

std::shared_ptr<const HostDirectory> HostDirectory::Cached(const fs::path& folder,
                                                           const struct stat* folderStat) {
    struct stat st;
    if (folderStat) {
        st = *folderStat;
    } else if (stat(folder.c_str(), &st) != 0) {
        return nullptr;
    }
    if (!S_ISDIR(st.st_mode)) {
        return nullptr;
    }
    {
        // The block ends the lock before Read is called, since Remember takes the same mutex and
        // would wait for itself.
        std::lock_guard lock(g_cacheMutex);
        const auto slot = g_cache.find(folder.string());
        if (slot != g_cache.end() && slot->second.inode == st.st_ino &&
            slot->second.mtime.tv_sec == st.st_mtim.tv_sec &&
            slot->second.mtime.tv_nsec == st.st_mtim.tv_nsec) {
            return slot->second.directory;
        }
    }
    return Read(folder);
}

const HostEntry* HostDirectory::Find(std::string_view dosName) const {
    const auto it = std::lower_bound(
        m_entries.begin(), m_entries.end(), dosName,
        [](const HostEntry& entry, std::string_view name) { return entry.dosName < name; });
    return (it != m_entries.end() && it->dosName == dosName) ? &*it : nullptr;
}

} // namespace kettrix::machine
