// The aliases a folder drive gave its long host names, kept so that each stays with its name
// across listings, runs and processes, as a FAT volume keeps the short names it stored.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>

namespace kettrix::machine {

class AliasTable {
public:
    // `file` holds the table between processes (nothing when empty); it only changes under a
    // lock on `file` + ".lck", new aliases added at its end, and a damaged or foreign one
    // (another drive root) counts as empty and is replaced as a whole. `root` is the drive's
    // host folder.
    AliasTable(std::filesystem::path file, std::filesystem::path root);

    // Aliases for the host names of one folder (`folder`: host names from the drive's root)
    // that need one, in the order given, none of them in `taken`: a name keeps the alias it was
    // given while it exists, a new name takes the first alias that no name of the folder has.
    std::vector<std::string> Give(std::span<const std::string> folder,
                                  std::span<const std::string> hostNames,
                                  const std::unordered_set<std::string>& taken);

    // The bounds of the table, past which a reader takes it as damaged.
    static constexpr std::size_t kMaxRecords = 100000;
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

private:
    using Folder = std::map<std::string, std::string>; // host name -> alias

    // Aliases from the folder's records alone; false when a name needs a new one (none yet, or
    // one that is taken or given twice).
    bool FromRecords(const Folder& records, std::span<const std::string> hostNames,
                     const std::unordered_set<std::string>& taken,
                     std::vector<std::string>& aliases) const;
    // Reads the file when it is not the one read or written last: only what was added to it
    // since, where that is all that changed.
    void Reload();
    // The blocks of records in `bytes` from `at` on; false when one is damaged.
    bool Load(std::string_view bytes, std::size_t at);
    // Adds the records to the file; a file that cannot take them is replaced by the whole table.
    void Write(const std::string& records, std::size_t count);
    bool Append(const std::string& block);
    void Replace();
    std::size_t Records() const;

    std::filesystem::path m_file;
    std::string m_root;
    std::mutex m_mutex; // guards the rest; listings are read on several threads
    std::map<std::string, Folder> m_folders; // by folder key
    struct stat m_read {};                   // the file as last read or written
    bool m_haveRead = false;
    bool m_appendable = false;     // the file holds the table as read: new records go at its end
    std::size_t m_fileRecords = 0; // records in the file, aliases replaced since counted too
};

} // namespace kettrix::machine
