// A drive backed by a host folder: one listing per folder, every access relative to a handle.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/machine/aliastable.h"
#include "platform/machine/confined.h"
#include "platform/machine/numberedslots.h"
#include "platform/machine/recentfolders.h"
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
    std::vector<std::optional<EntryDetails>> Details(const Listing& folder,
                                                     std::span<const DetailRequest> requests,
                                                     DetailsKept kept) override;

    unsigned Open(const StorePlace& place, int flags, mode_t mode, int* fd) override;
    unsigned ReadAll(const StorePlace& place, std::vector<unsigned char>& bytes) override;
    unsigned OpenListed(const std::shared_ptr<const Listing>& folder, const StoreEntry& entry,
                        int* fd) override;
    unsigned ReadListed(const std::shared_ptr<const Listing>& folder, const StoreEntry& entry,
                        std::uint64_t limit, std::vector<unsigned char>& bytes, EntryDetails* stamp,
                        bool* whole) override;
    std::vector<std::optional<ChangeStamp>>
    ChangeStamps(const Listing& folder, std::span<const StoreEntry* const> entries) override;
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
    // A node and its listing are one block with one count: List hands out the listing under
    // the node's count.
    struct Node {
        template <typename... Made>
        explicit Node(Made&&... made) : listing(std::forward<Made>(made)...) {}

        const Listing listing;
        Identity identity;
        // What tells the folder unchanged at a later look: its modification time, or for a
        // folder read without a status read of its own, the wall clock's time when the reading
        // began, with `readSteady` the steady clock's (ns; 0 for a folder of the first kind).
        struct timespec mtime {};
        std::int64_t readSteady = 0;
        // On the root's mount, of a file system whose times this machine's clock gives and
        // whose listings give each folder's own inode: its subfolders entered without leaving
        // the mount can loop back nowhere and need no status read.
        bool onRootMount = false;
        // Real folders from the root down to this one, for the reads of its subfolders: empty
        // in a folder without any.
        std::vector<Identity> chain;
        // The number of the folder an entry that is a folder leads to, 0 until it is first
        // entered: one for each such entry, by the listing's order.
        struct Child {
            std::uint32_t index = 0; // of the entry
            std::atomic<std::uint32_t> number{0};
            ino_t inode = 0; // as the listing gave it; 0 for a link
        };
        std::unique_ptr<Child[]> children;
        std::uint32_t childCount = 0;

        // The subfolder entry `index` leads to; nullptr for an entry that is no folder.
        Child* ChildAt(std::size_t index) const;
        // The number of the folder entry `index` leads to; nullptr for an entry that is no
        // folder.
        std::atomic<std::uint32_t>* ChildOf(std::size_t index) const;
        // The folder's status, read now, shows no change since it was read.
        bool UnchangedAt(const struct stat& st) const;
    };
    // A folder opened to read or check it.
    struct Entered {
        Fd folder;
        // Set when it was entered from a parent on the root's mount without leaving that mount:
        // its identity is the one its parent's listing gave.
        std::optional<Identity> identity;
    };
    // One DOS folder of the drive, found by its number: the root is 0, every other folder is
    // numbered when it is first entered from its parent.
    struct Folder {
        std::mutex mutex; // guards the rest; every access of a folder asks it, from every thread
        std::shared_ptr<const Node> node;
        std::uint64_t run = 0; // the run that read or last checked it; 0 outside runs
        bool current = false;  // false once a change through the platform dropped it
    };

    std::shared_ptr<const Node> NodeOf(std::span<const std::string> folder);
    // The node of folder `number`, entered through `entry` of `parent` (the root: neither).
    std::shared_ptr<const Node> Resolve(std::uint32_t number, const Node* parent,
                                        const StoreEntry* entry, std::uint64_t run);
    std::uint32_t ChildNumber(const Node& node, const StoreEntry& entry);
    // The node of folder `number` as read last, whether it still holds or not.
    std::shared_ptr<const Node> NodeKept(std::uint32_t number);
    // `folder`: the folder at `real`, opened for reading; `before`: its node as read last, whose
    // subfolders keep their numbers.
    std::shared_ptr<const Node> Read(std::uint32_t number, const std::vector<std::string>& real,
                                     Entered entered, std::vector<Identity> chain,
                                     const Node* before);
    // `folder`: the folder of `node` as it is now.
    bool Unchanged(const Node& node, Fd folder);
    // The folder at `real`, entered through `entry` of `parent` (the root: neither): through the
    // parent's handle while the run holds it, else from the root.
    Entered OpenEntered(const Node* parent, const StoreEntry* entry,
                        const std::vector<std::string>& real, int flags);
    // The handle of the folder holding `real` and the last name.
    Fd OpenParent(const std::vector<std::string>& real) const;
    // Open with the status of the file opened.
    unsigned OpenFile(const StorePlace& place, int flags, mode_t mode, int* fd, struct stat* st);
    // The handle of a listed folder to read entries through: the run's recent one, or a new one.
    std::shared_ptr<const Fd> FolderHandle(const Listing& folder);
    // The details of one entry of `folder`, read through the folder's handle `folderFd`; kept
    // with the listing when `keep` says so.
    bool ReadDetails(const Listing& folder, const StoreEntry& entry, const Fd& folderFd,
                     unsigned parts, bool keep, EntryDetails* out);
    // What the details kept with listings are kept under: the run and the writes through the
    // platform so far; 0 outside runs, where nothing is kept.
    std::uint64_t DetailsTag() const;
    // The file at `place` changes through the platform: what was kept of it goes.
    void Forget(const StorePlace& place);

    ConfinedRoot m_root;
    AliasTable m_aliases;
    NumberedSlots<Folder> m_folders;
    // Counts the changes through the platform: a listing read while one came is not kept, since
    // it may have been read before the change and kept after the change dropped the old one.
    std::atomic<std::uint64_t> m_changes{0};
    std::atomic<std::uint64_t> m_writes{0}; // changes that may touch any entry's details
    std::atomic<bool> m_links{false};       // a link on the drive was listed
    RecentFolders m_recent;
};

// DOS attributes of a host entry: read-only from the owner's write permission (files only),
// hidden, system and archive from the user.DOSATTRIB extended attribute where it exists, else
// hidden for dot-files and archive for files. `folderFd` holds the entry `name`.
unsigned ReadDosAttributes(int folderFd, const char* name, const struct stat& st);

} // namespace kettrix::machine
