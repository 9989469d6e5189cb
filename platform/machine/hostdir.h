// The FAT view of one host folder: each entry with its DOS name and attribute byte.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace kettrix::machine {

struct HostEntry {
    std::string dosName;  // upper-case 8.3 name or alias
    std::string hostName; // the name on the host
    bool isDirectory = false;
    bool isSymlink = false;
    unsigned attrib = 0; // DOS attribute byte
    std::uint64_t size = 0;
    std::time_t mtime = 0;
};

class HostDirectory {
public:
    // Reads the folder now: names, types, sizes and attributes as they are.
    static std::shared_ptr<const HostDirectory> Read(const std::filesystem::path& folder);
    // The last reading while the folder's entries have not changed; for name lookups only,
    // as sizes and attributes of the entries may have changed since.
    // folderStat, when the caller has just taken it, saves taking it again.
    static std::shared_ptr<const HostDirectory> Cached(const std::filesystem::path& folder,
                                                       const struct stat* folderStat = nullptr);

    // Sorted by DOS name, which is the order the directory search returns.
    const std::vector<HostEntry>& entries() const { return m_entries; }
    const HostEntry* Find(std::string_view dosName) const;

private:
    std::vector<HostEntry> m_entries;
};

// DOS attributes of a host file: read-only from the owner's write permission (files only),
// hidden, system and archive from the user.DOSATTRIB extended attribute where it exists, else
// hidden for dot-files and archive for files.
unsigned ReadDosAttributes(const std::filesystem::path& host, bool isDirectory, unsigned mode,
                           std::string_view hostName);
// false when the host cannot keep a bit that was asked for.
bool WriteDosAttributes(const std::filesystem::path& host, unsigned attrib);

} // namespace kettrix::machine
