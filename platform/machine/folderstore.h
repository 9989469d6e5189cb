// A drive backed by a host folder: one listing per folder, every access relative to a handle.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/machine/aliastable.h"
#include "platform/machine/confined.h"
#include "platform/machine/recentfolders.h"
#include "platform/machine/sharded.h"
#include "platform/machine/store.h"

namespace kettrix::machine {

class FolderStore : public DriveStore {
public:
    // `aliasFile` keeps the aliases of long host names between processes; none when empty.
    explicit FolderStore(const std::filesystem::path& folder,
                         const std::filesystem::path& aliasFile = {});

    bool valid() const { return m_root.valid(); }
    const std::filesystem::path& root() const { return m_root.path(); }

    bool ReadOnly() const override { return false; }
    std::shared_ptr<const Listing> List(std::span<const std::string> folder) override;
    bool Details(const Listing& folder, const StoreEntry& entry, EntryDetails* out) override;
    std::vector<std::optional<EntryDetails>>
    Details(const Listing& folder, std::span<const DetailRequest> requests) override;

    unsigned Open(const StorePlace& place, int flags, mode_t mode, int* fd) override;
    unsigned ReadAll(const StorePlace& place, std::vector<unsigned char>& bytes) override;
    unsigned Remove(const StorePlace& place) override;
    unsigned MakeDirectory(const StorePlace& place) override;
    unsigned Rename(const StorePlace& from, const StorePlace& to) override;
    unsigned Replace(const StorePlace& replaced, const StorePlace& replacement) override;
    unsigned Commit(const StorePlace& folder) override;
    bool IsLink(const StorePlace& place) override;
    unsigned SetAttributes(const StorePlace& place, unsigned attrib) override;

    bool ReadSectors(long, int, void*) override { return false; }
    StoreDescription Describe() const override;
    void Changed(std::span<const std::string> folder) override;

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    struct Node {
        std::shared_ptr<const Listing> listing;
        Identity identity;
        struct timespec mtime {};
        std::vector<Identity> chain; // real folders from the root down to this one
        std::uint64_t run = 0;       // the run that read or last checked it; 0 outside runs
    };
    struct CachedDetails {
        std::uint64_t run = 0;
        EntryDetails details;
    };

    std::shared_ptr<const Node> NodeOf(std::span<const std::string> folder);
    std::shared_ptr<const Node> Read(const std::vector<std::string>& real,
                                     std::vector<Identity> chain);
    bool Unchanged(const Node& node);
    // The handle of the folder holding `real` and the last name.
    Fd OpenParent(const std::vector<std::string>& real) const;
    // Open with the status of the file opened.
    unsigned OpenFile(const StorePlace& place, int flags, mode_t mode, int* fd, struct stat* st);
    // The handle of a folder to read entries through: the run's recent one, or a new one.
    std::shared_ptr<const Fd> FolderHandle(const std::vector<std::string>& real);
    void Forget(const std::vector<std::string>& real);

    ConfinedRoot m_root;
    AliasTable m_aliases;
    // By DOS folder; every access to a folder of the machine asks it, from every thread.
    Sharded<std::unordered_map<std::string, std::shared_ptr<const Node>>, 16> m_nodes;
    // Counts the changes through the platform: a listing read while one came is not kept, since
    // it may have been read before the change and kept after the change dropped the old one.
    std::atomic<std::uint64_t> m_changes{0};
    std::mutex m_mutex;                                       // guards m_details
    std::unordered_map<std::string, CachedDetails> m_details; // by RealKey
    RecentFolders m_recent;
};

// DOS attributes of a host entry: read-only from the owner's write permission (files only),
// hidden, system and archive from the user.DOSATTRIB extended attribute where it exists, else
// hidden for dot-files and archive for files. `folderFd` holds the entry `name`.
unsigned ReadDosAttributes(int folderFd, const std::string& name, const struct stat& st);

} // namespace kettrix::machine
