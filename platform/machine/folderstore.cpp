// Host folders as FAT drives: listings read once, every access relative to a folder handle.
#include "platform/machine/folderstore.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <memory>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include "platform/base/ascii.h"
#include "platform/base/dosattr.h"
#include "platform/base/failures.h"
#include "platform/machine/dospath.h"
#include "platform/machine/shortname.h"

namespace kettrix::machine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAttributeName = "user.DOSATTRIB";
constexpr unsigned kStoredBits = _A_HIDDEN | _A_SYSTEM | _A_ARCH | _A_RDONLY;

// Returns the stored bits, or -1 when the host entry has no such attribute (errno tells whether
// the entry itself is missing).
int ReadStoredBits(int folderFd, const char* name) {
    char value[64] = {};
    const long size = ReadAttributeAt(folderFd, name, kAttributeName, value, sizeof value - 1);
    if (size <= 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
        if (size >= 0) {
            errno = ENODATA;
        }
        return -1;
    }
    return static_cast<int>(std::strtoul(value + 2, nullptr, 16) & kStoredBits);
}

// The attributes that come from the user attribute and the name alone.
unsigned StoredAttributes(int stored, const char* name, bool isDirectory) {
    unsigned attrib = isDirectory ? _A_SUBDIR : 0;
    if (stored >= 0) {
        attrib |=
            static_cast<unsigned>(stored) & (isDirectory ? kStoredBits : kStoredBits & ~_A_RDONLY);
    } else {
        if (name[0] == '.') {
            attrib |= _A_HIDDEN;
        }
        if (!isDirectory) {
            attrib |= _A_ARCH;
        }
    }
    return attrib;
}

unsigned DosErrorOf(int error) {
    switch (error) {
    case ENOENT:
    case ELOOP: // a link swapped in where a file was
        return kFileNotFound;
    case ENOTDIR:
        return kPathNotFound;
    case EEXIST:
        return kFileExists;
    case ENOSPC:
    case EDQUOT:
        return kDiskFull;
    case EROFS:
        return kWriteProtect;
    default:
        return kAccessDenied;
    }
}

// A write meets a link where the name itself is meant: refused, never followed.
unsigned WriteErrorOf(int error) {
    return error == ELOOP ? kIsLink : DosErrorOf(error);
}

// A file with a second name: writing it in place or replacing it would change the other name's
// file too, which may be a module.
bool HasOtherNames(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink > 1;
}

// fsync(2) of a folder, or the failure a test asked for.
bool SyncFolder(int folderFd) {
    if (const int error = base::failures::FolderSyncFailure()) {
        errno = error;
        return false;
    }
    return fsync(folderFd) == 0;
}

bool IsReadOnly(int folderFd, const std::string& name) {
    struct stat st;
    return fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & S_IWUSR) == 0;
}

} // namespace

unsigned ReadDosAttributes(int folderFd, const char* name, const struct stat& st) {
    const bool isDirectory = S_ISDIR(st.st_mode);
    unsigned attrib = StoredAttributes(ReadStoredBits(folderFd, name), name, isDirectory);
    if (!isDirectory && (st.st_mode & S_IWUSR) == 0) {
        attrib |= _A_RDONLY;
    }
    return attrib;
}

namespace {

// The size, time and file id of a file's status.
void FillStamp(const struct stat& st, EntryDetails* out) {
    out->size = static_cast<std::uint64_t>(st.st_size);
    out->mtime = st.st_mtim.tv_sec;
    out->mtimeNs = st.st_mtim.tv_nsec;
    out->fileId = static_cast<std::uint64_t>(st.st_ino);
}

// The `parts` of the details of the entry `name` of an open folder.
bool ReadDetailsAt(int folderFd, const char* name, bool isDirectory, unsigned parts,
                   EntryDetails* out) {
    if (isDirectory && parts == kDetailAttributes) {
        // A folder's attributes need no status read: nothing of them comes from its mode.
        const int stored = ReadStoredBits(folderFd, name);
        if (stored < 0 && (errno == ENOENT || errno == ENOTDIR)) {
            return false;
        }
        out->attrib = StoredAttributes(stored, name, true);
        return true;
    }
    struct stat st;
    if (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))) {
        return false;
    }
    if ((parts & kDetailAttributes) != 0) {
        out->attrib = ReadDosAttributes(folderFd, name, st);
    }
    if ((parts & kDetailStamp) != 0) {
        FillStamp(st, out);
    }
    return true;
}

// One name of a folder as the kernel listed it, in the folder's block of names.
struct HostName {
    std::uint64_t key = 0; // the first eight bytes upper-cased, as one number ordered as they are
    std::uint64_t inode = 0;
    std::uint32_t at = 0; // where the name starts in the block; it ends with a NUL
    std::uint32_t length = 0;
    unsigned char type = DT_UNKNOWN;
    bool lower = false; // a short name once upper-cased, which its DOS name then is
};

// The bytes of a folder's listing as the kernel gives them: on the stack for the usual folder,
// which they hold whole, on the heap for a larger one.
class NameBlock {
public:
    NameBlock() = default;
    NameBlock(const NameBlock&) = delete;
    NameBlock& operator=(const NameBlock&) = delete;

    char* data() { return m_heap ? m_heap.get() : m_inline; }
    const char* data() const { return m_heap ? m_heap.get() : m_inline; }
    std::size_t size() const { return m_size; }
    // Twice the room, the first `used` bytes kept.
    void Grow(std::size_t used) {
        auto larger = std::make_unique_for_overwrite<char[]>(m_size * 2);
        std::copy_n(data(), used, larger.get());
        m_heap = std::move(larger);
        m_size *= 2;
    }

private:
    static constexpr std::size_t kInline = 32768;

    alignas(struct dirent64) char m_inline[kInline];
    std::unique_ptr<char[]> m_heap;
    std::size_t m_size = kInline;
};

// The names of an open folder with their entry types, read in large blocks straight from the
// kernel (a directory stream would add a status read and two flag calls to every folder). The
// block grows when less than half of it is left for the next read.
void ReadNames(int folderFd, NameBlock& block, std::vector<HostName>& names) {
    std::size_t used = 0;
    for (;;) {
        if (block.size() - used < block.size() / 2) {
            block.Grow(used);
        }
        const ssize_t got = getdents64(folderFd, block.data() + used, block.size() - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    for (std::size_t at = 0; at < used;) {
        const auto* item = reinterpret_cast<const struct dirent64*>(block.data() + at);
        const char* name = item->d_name;
        if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))) {
            HostName& listed = names.emplace_back();
            listed.at = static_cast<std::uint32_t>(name - block.data());
            listed.length = static_cast<std::uint32_t>(std::strlen(name));
            listed.type = item->d_type;
            listed.inode = item->d_ino;
            for (std::uint32_t i = 0; i < 8; ++i) {
                const auto byte =
                    i < listed.length ? static_cast<unsigned char>(base::AsciiUpper(name[i])) : 0u;
                listed.key = listed.key << 8 | byte;
            }
        }
        at += item->d_reclen;
    }
}

// True for a name that is a short name once upper-cased.
bool IsShortOnceUpper(std::string_view name) {
    std::array<char, 12> upper{};
    if (name.size() > upper.size()) {
        return false; // longer than any short name
    }
    // Bounded by the buffer as well as by the name: GCC's -O3 cannot see the test above hold.
    const std::size_t length = std::min(name.size(), upper.size());
    for (std::size_t i = 0; i < length; ++i) {
        upper[i] = base::AsciiUpper(name[i]);
    }
    return IsShortName(std::string_view(upper.data(), length));
}

// By the upper-cased bytes, as the DOS names of a plain folder sort.
bool NameBefore(const NameBlock& block, const HostName& a, const HostName& b) {
    if (a.key != b.key) {
        return a.key < b.key;
    }
    // The keys being equal, both names are as long or both go on past the key.
    const auto* x = reinterpret_cast<const unsigned char*>(block.data() + a.at);
    const auto* y = reinterpret_cast<const unsigned char*>(block.data() + b.at);
    for (std::uint32_t i = std::min(a.length, 8u);; ++i) {
        const auto cx = static_cast<unsigned char>(base::AsciiUpper(static_cast<char>(x[i])));
        const auto cy = static_cast<unsigned char>(base::AsciiUpper(static_cast<char>(y[i])));
        if (cx != cy || cx == 0) {
            return cx < cy;
        }
    }
}

// The entries of a folder whose host names are all short names, some maybe once upper-cased
// (the usual folder of a Windows tree, copied as it was or in lower case), made in place: each
// entry's DOS name is its host name upper-cased, the order by those is the order by DOS name,
// and the names go from the kernel's block to the listing's own without a string each. None
// when two names are one once upper-cased: then one of them needs an alias.
struct PlainEntries {
    std::unique_ptr<char[]> names;
    std::vector<StoreEntry> entries;
};

std::optional<PlainEntries> MakePlainEntries(const NameBlock& block, std::vector<HostName>& names) {
    const auto before = [&block](const HostName& a, const HostName& b) {
        return NameBefore(block, a, b);
    };
    std::sort(names.begin(), names.end(), before);
    std::size_t size = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0 && !before(names[i - 1], names[i])) {
            return std::nullopt;
        }
        size += (names[i].length + 1) * (names[i].lower ? 2 : 1);
    }
    PlainEntries plain{std::make_unique_for_overwrite<char[]>(size),
                       std::vector<StoreEntry>(names.size())};
    char* next = plain.names.get();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const HostName& name = names[i];
        const char* host = block.data() + name.at;
        StoreEntry& entry = plain.entries[i];
        entry.isDirectory = name.type == DT_DIR;
        entry.dosName = ListedName(next);
        if (name.lower) {
            next = std::transform(host, host + name.length + 1, next,
                                  [](char c) { return base::AsciiUpper(c); });
            entry.hostApart = true;
        }
        next = std::copy_n(host, name.length + 1, next); // the DOS name too, unless apart
    }
    return plain;
}

// True when `folder` is `place` or lies below it (host names from the root): a link from there
// to `place` leads back into its own chain of folders.
bool Within(const std::vector<std::string>& folder, const std::vector<std::string>& place) {
    return place.size() <= folder.size() && std::equal(place.begin(), place.end(), folder.begin());
}

// The entries of a folder with links or names that are no short names, as every store gives
// them their DOS names. Links are followed as far as they stay on the drive and close no cycle
// (`closesCycle` tells by the status of a folder a link leads to); *sawLink is set for each.
template <typename ClosesCycle>
std::vector<ReadEntry> ReadEntries(const ConfinedRoot& root, const std::vector<std::string>& real,
                                   const NameBlock& block, const std::vector<HostName>& names,
                                   ClosesCycle closesCycle, bool* sawLink) {
    std::vector<ReadEntry> entries;
    entries.reserve(names.size());
    for (const HostName& name : names) {
        ReadEntry entry;
        entry.hostName.assign(block.data() + name.at, name.length);
        entry.inode = name.inode;
        unsigned char type = name.type;
        if (type == DT_LNK) {
            auto target = root.ResolveLink(real, entry.hostName);
            const Fd targetFolder = target && !target->empty()
                                        ? root.OpenFolder({target->begin(), target->end() - 1})
                                        : Fd();
            struct stat st;
            if (!targetFolder ||
                fstatat(targetFolder.get(), target->back().c_str(), &st, AT_SYMLINK_NOFOLLOW) !=
                    0 ||
                (S_ISDIR(st.st_mode) && (closesCycle(st) || Within(real, *target)))) {
                continue;
            }
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            entry.linkTarget = std::move(*target);
            entry.inode = 0; // the link's own, not its folder's
            *sawLink = true;
        }
        if (type != DT_DIR && type != DT_REG) {
            continue;
        }
        entry.isDirectory = type == DT_DIR;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// A moment on the wall clock, which file times follow, and on the steady clock, which no one
// sets back (ns). The coarse clocks: the kernel stamps file times from the same tick.
struct Moment {
    struct timespec wall {};
    std::int64_t steady = 0;
};

std::int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

Moment Now() {
    Moment now;
    struct timespec steady;
    clock_gettime(CLOCK_REALTIME_COARSE, &now.wall);
    clock_gettime(CLOCK_MONOTONIC_COARSE, &steady);
    now.steady = Nanoseconds(steady);
    return now;
}

// How far a change's time may lie before the change: a tick of the coarse clock, and a whole
// second where the file system keeps only seconds (ext4 with small inodes).
constexpr std::int64_t kTimeSteps = 2'000'000'000;

// True when `changed` lies so long before a reading that began at `began` that every change
// since would show as a later time. The reading's moment is also taken on today's wall clock
// through the steady one, in case the wall clock was set back since.
bool ChangedBefore(const struct timespec& changed, const Moment& began) {
    const Moment now = Now();
    const std::int64_t setBack = began.steady + (Nanoseconds(now.wall) - now.steady);
    return Nanoseconds(changed) < std::min(Nanoseconds(began.wall), setBack) - kTimeSteps;
}

// File systems whose times the kernel takes from this machine's clock and whose listings give
// each folder's own inode (a network file system has the server's clock, a btrfs subvolume
// its own device, an overlay its own inode numbers).
bool TimedByThisMachine(int folderFd) {
    struct statfs fs;
    if (fstatfs(folderFd, &fs) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace

FolderStore::FolderStore(const fs::path& folder, const fs::path& aliasFile)
    : m_root(folder), m_aliases(aliasFile, m_root.path()) {
}

StoreDescription FolderStore::Describe() const {
    return StoreDescription{"folder", "", 0, ""};
}

std::shared_ptr<const Listing> FolderStore::List(std::span<const std::string> folder) {
    auto node = NodeOf(folder);
    if (!node) {
        return nullptr;
    }
    const Listing* listing = &node->listing;
    return std::shared_ptr<const Listing>(std::move(node), listing); // one count for both
}

// From the root down, one halving search per name: no path is joined or hashed.
std::shared_ptr<const FolderStore::Node> FolderStore::NodeOf(std::span<const std::string> folder) {
    const std::uint64_t run = RunScope::Current();
    auto node = Resolve(0, nullptr, nullptr, run);
    for (const std::string& name : folder) {
        const StoreEntry* entry = node ? node->listing.Find(name) : nullptr;
        if (!entry || !entry->isDirectory) {
            return nullptr;
        }
        node = Resolve(ChildNumber(*node, *entry), node.get(), entry, run);
    }
    return node;
}

FolderStore::Node::Child* FolderStore::Node::ChildAt(std::size_t index) const {
    Child* const end = children.get() + childCount;
    Child* const at =
        std::lower_bound(children.get(), end, index,
                         [](const Child& child, std::size_t i) { return child.index < i; });
    return at != end && at->index == index ? at : nullptr;
}

std::atomic<std::uint32_t>* FolderStore::Node::ChildOf(std::size_t index) const {
    Child* const child = ChildAt(index);
    return child ? &child->number : nullptr;
}

bool FolderStore::Node::UnchangedAt(const struct stat& st) const {
    if (Identity{st.st_dev, st.st_ino} != identity) {
        return false;
    }
    if (readSteady != 0) {
        // Any change to its entries moves the change time, which no user can set.
        return ChangedBefore(st.st_ctim, Moment{mtime, readSteady});
    }
    return st.st_mtim.tv_sec == mtime.tv_sec && st.st_mtim.tv_nsec == mtime.tv_nsec;
}

std::uint32_t FolderStore::ChildNumber(const Node& node, const StoreEntry& entry) {
    std::atomic<std::uint32_t>& child = *node.ChildOf(node.listing.IndexOf(entry));
    std::uint32_t number = child.load(std::memory_order_acquire);
    if (number == 0) {
        const std::uint32_t fresh = m_folders.Take();
        // Another thread may have numbered it meanwhile: its number holds.
        number = child.compare_exchange_strong(number, fresh, std::memory_order_acq_rel) ? fresh
                                                                                         : number;
    }
    return number;
}

std::shared_ptr<const FolderStore::Node> FolderStore::Resolve(std::uint32_t number,
                                                              const Node* parent,
                                                              const StoreEntry* entry,
                                                              std::uint64_t run) {
    Folder* folder = m_folders.At(number); // none once every number is taken: read each time
    // One thread reads or checks a folder; others that want it meanwhile wait for that listing
    // instead of reading it again. No other folder's lock is taken while this one is held.
    std::unique_lock<std::mutex> lock;
    std::shared_ptr<const Node> before;
    bool current = false;
    if (folder) {
        lock = std::unique_lock(folder->mutex);
        // Within the run that read or checked it a listing holds as it is; a change through
        // the platform drops it and everything below it.
        if (run != 0 && folder->current && folder->run == run) {
            return folder->node;
        }
        before = folder->node;
        current = folder->current;
    }
    const std::vector<std::string> real =
        parent ? parent->listing.RealOf(*entry) : std::vector<std::string>{};
    // A listing of an earlier run, or any outside runs, is checked once more.
    if (current && before->listing.real() == real &&
        Unchanged(*before, OpenEntered(parent, entry, real, O_PATH).folder)) {
        folder->run = run;
        return before;
    }
    const std::uint64_t changesBefore = m_changes;
    // Room for this folder too: a folder with subfolders keeps its chain for the rest of the run.
    std::vector<Identity> chain;
    chain.reserve((parent ? parent->chain.size() : 0) + 1);
    if (parent) {
        chain.assign(parent->chain.begin(), parent->chain.end());
    }
    auto node = Read(number, real, OpenEntered(parent, entry, real, O_RDONLY), std::move(chain),
                     before.get());
    if (folder && m_changes == changesBefore) { // else the next access reads the folder again
        folder->node = node;
        folder->current = node != nullptr;
        folder->run = run;
    }
    return node;
}

FolderStore::Entered FolderStore::OpenEntered(const Node* parent, const StoreEntry* entry,
                                              const std::vector<std::string>& real, int flags) {
    if (!parent || entry->IsLink()) {
        return {m_root.OpenFolder(real, flags), std::nullopt};
    }
    const auto held = m_recent.Find(parent->listing.folderId());
    const char* name = entry->hostName().data();
    const Node::Child* child = parent->ChildAt(parent->listing.IndexOf(*entry));
    if (parent->onRootMount && child && child->inode != 0) {
        Fd folder = held && *held ? OpenSubfolder(held->get(), name, flags, Mounts::Stay)
                                  : m_root.OpenFolder(real, flags, Mounts::Stay);
        if (folder) {
            return {std::move(folder), Identity{parent->identity.device, child->inode}};
        }
        if (errno != EXDEV && errno != ENOSYS) {
            return {}; // gone, or no folder any more
        }
        // A mount point: entered as any other folder, with its own status.
    }
    return {held && *held ? OpenSubfolder(held->get(), name, flags)
                          : m_root.OpenFolder(real, flags),
            std::nullopt};
}

bool FolderStore::Unchanged(const Node& node, Fd opened) {
    auto folder = std::make_shared<const Fd>(std::move(opened));
    struct stat st;
    if (!*folder || fstat(folder->get(), &st) != 0 || !node.UnchangedAt(st)) {
        return false;
    }
    // The details of the folder's entries are asked for next, as after a listing.
    m_recent.Keep(node.listing.folderId(), std::move(folder));
    return true;
}

std::shared_ptr<const FolderStore::Node>
FolderStore::Read(std::uint32_t number, const std::vector<std::string>& real, Entered entered,
                  std::vector<Identity> chain, const Node* before) {
    Fd folder = std::move(entered.folder);
    if (!folder) {
        return nullptr;
    }
    // Taken before the listing: a change while it is read moves the folder's time past this.
    const Moment began = entered.identity ? Now() : Moment{};
    struct stat folderStat {};
    if (!entered.identity && fstat(folder.get(), &folderStat) != 0) {
        return nullptr;
    }
    const Identity identity =
        entered.identity ? *entered.identity : Identity{folderStat.st_dev, folderStat.st_ino};
    if (std::find(chain.begin(), chain.end(), identity) != chain.end()) {
        return nullptr; // a way back into its own chain of folders: no end to the walk
    }
    chain.push_back(identity);
    const int dirFd = folder.get();
    NameBlock block;
    std::vector<HostName> names;
    ReadNames(dirFd, block, names);
    bool plain = true; // every entry a file or folder with a short name, maybe once upper-cased
    std::erase_if(names, [&](HostName& name) {
        const char* hostName = block.data() + name.at;
        if (name.type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirFd, hostName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                return true;
            }
            name.type = S_ISDIR(st.st_mode)   ? DT_DIR
                        : S_ISREG(st.st_mode) ? DT_REG
                        : S_ISLNK(st.st_mode) ? DT_LNK
                                              : DT_UNKNOWN;
        }
        // Devices, sockets and pipes have no place on a FAT drive.
        if (name.type != DT_DIR && name.type != DT_REG && name.type != DT_LNK) {
            return true;
        }
        const std::string_view host(hostName, name.length);
        name.lower = !IsShortName(host);
        plain = plain && name.type != DT_LNK && (!name.lower || IsShortOnceUpper(host));
        return false;
    });
    std::optional<PlainEntries> made = plain ? MakePlainEntries(block, names) : std::nullopt;
    std::vector<ino_t> folderInodes; // of the entries that are folders, by the listing's order
    std::shared_ptr<Node> node;
    if (made) {
        for (const HostName& name : names) { // in the order of the entries made of them
            if (name.type == DT_DIR) {
                folderInodes.push_back(name.inode);
            }
        }
        node =
            std::make_shared<Node>(number, real, std::move(made->names), std::move(made->entries));
    } else {
        bool sawLink = false;
        auto entries = ReadEntries(
            m_root, real, block, names,
            [&chain](const struct stat& st) {
                return std::find(chain.begin(), chain.end(), Identity{st.st_dev, st.st_ino}) !=
                       chain.end();
            },
            &sawLink);
        if (sawLink) {
            m_links = true;
        }
        AssignDosNames(entries, &m_aliases, real);
        for (const ReadEntry& entry : entries) {
            if (entry.isDirectory) {
                folderInodes.push_back(entry.inode);
            }
        }
        node = std::make_shared<Node>(number, real, std::move(entries));
    }
    const Listing& listing = node->listing;
    const auto& entries = listing.entries();
    node->childCount = static_cast<std::uint32_t>(std::count_if(
        entries.begin(), entries.end(), [](const StoreEntry& e) { return e.isDirectory; }));
    if (node->childCount != 0) {
        node->children = std::make_unique<Node::Child[]>(node->childCount);
    }
    Node::Child* child = node->children.get();
    for (const StoreEntry& entry : entries) {
        if (!entry.isDirectory) {
            continue;
        }
        child->index = static_cast<std::uint32_t>(listing.IndexOf(entry));
        child->inode = folderInodes[static_cast<std::size_t>(child - node->children.get())];
        // A folder read again keeps the numbers of its subfolders, and what is kept of them.
        const StoreEntry* old = before ? before->listing.Find(entry.dosName) : nullptr;
        if (const auto* number = old ? before->ChildOf(before->listing.IndexOf(*old)) : nullptr) {
            child->number = number->load();
        }
        ++child;
    }
    node->identity = identity;
    if (entered.identity) {
        node->mtime = began.wall;
        node->readSteady = began.steady;
        node->onRootMount = true;
    } else {
        node->mtime = folderStat.st_mtim;
        node->onRootMount = number == 0 && TimedByThisMachine(folder.get());
    }
    if (node->childCount != 0) {
        node->chain = std::move(chain); // only its subfolders' reads ask for it
    }
    // The details of a folder's entries are asked for right after its listing.
    m_recent.Keep(number, std::make_shared<const Fd>(std::move(folder)));
    return node;
}

std::shared_ptr<const Fd> FolderStore::FolderHandle(const Listing& folder) {
    if (auto recent = m_recent.Find(folder.folderId())) {
        return recent;
    }
    auto handle = std::make_shared<const Fd>(m_root.OpenFolder(folder.real()));
    m_recent.Keep(folder.folderId(), handle);
    return handle;
}

Fd FolderStore::OpenParent(const std::vector<std::string>& real) const {
    if (real.empty()) {
        errno = EINVAL;
        return Fd();
    }
    return m_root.OpenFolder({real.begin(), real.end() - 1});
}

std::uint64_t FolderStore::DetailsTag() const {
    const std::uint64_t run = RunScope::Current();
    return run == 0 ? 0 : (run << 32) | (m_writes & 0xFFFFFFFFu);
}

bool FolderStore::ReadDetails(const Listing& folder, const StoreEntry& entry, const Fd& folderFd,
                              unsigned parts, bool keep, EntryDetails* out) {
    // Taken before the read: a write meanwhile leaves what is read here under a stale tag.
    const std::uint64_t tag = DetailsTag();
    if (tag != 0 && folder.KeptDetails(entry, tag, parts, out)) {
        return true;
    }
    bool read = false;
    if (entry.IsLink()) {
        // A link's target lies in another folder: it takes its own way there.
        const std::vector<std::string> real = folder.RealOf(entry);
        const Fd parent = OpenParent(real);
        read = parent &&
               ReadDetailsAt(parent.get(), real.back().c_str(), entry.isDirectory, parts, out);
    } else {
        read = folderFd && ReadDetailsAt(folderFd.get(), entry.hostName().data(), entry.isDirectory,
                                         parts, out);
    }
    if (read && tag != 0 && keep) {
        folder.KeepDetails(entry, tag, parts, *out);
    }
    return read;
}

bool FolderStore::Details(const Listing& folder, const StoreEntry& entry, EntryDetails* out) {
    return ReadDetails(folder, entry, *FolderHandle(folder), kDetailAll, true, out);
}

std::vector<std::optional<EntryDetails>>
FolderStore::Details(const Listing& folder, std::span<const DetailRequest> requests,
                     DetailsKept kept) {
    std::vector<std::optional<EntryDetails>> details(requests.size());
    if (requests.empty()) {
        return details;
    }
    const auto held = FolderHandle(folder);
    const bool keep = kept == DetailsKept::ForTheRun;
    if (const std::uint64_t tag = DetailsTag(); tag != 0 && keep) {
        folder.ReserveKept(tag, requests.size());
    }
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const DetailRequest& request = requests[i];
        EntryDetails one;
        if (ReadDetails(folder, *request.entry, *held, request.parts, keep, &one)) {
            details[i] = one;
        }
    }
    return details;
}

void FolderStore::Forget(const StorePlace& place) {
    // Where a link may show the file under another name, or the place has no listing to say
    // which entry it is, nothing kept of any entry holds any more.
    if (m_links || !place.folder) {
        ++m_writes;
        return;
    }
    if (!place.entry) {
        return; // a new name: nothing was kept of it
    }
    place.folder->ForgetKept(*place.entry);
    // The place may have been located in a listing that a newer one of its folder replaced.
    if (const auto node = NodeKept(place.folder->folderId());
        node && &node->listing != place.folder.get()) {
        if (const StoreEntry* entry = node->listing.Find(place.entry->dosName)) {
            node->listing.ForgetKept(*entry);
        }
    }
}

void FolderStore::Changed(std::span<const std::string> folder) {
    ++m_changes;      // before the listings go, so that a listing read meanwhile is not kept
    m_recent.Clear(); // the change may be a folder renamed or removed
    // The folder's number, through the nodes as read last: a folder not reached that way has
    // nothing kept below it.
    std::uint32_t number = 0;
    for (const std::string& name : folder) {
        const auto node = NodeKept(number);
        const StoreEntry* entry = node ? node->listing.Find(name) : nullptr;
        const auto* child = entry ? node->ChildOf(node->listing.IndexOf(*entry)) : nullptr;
        number = child ? child->load() : 0;
        if (number == 0) {
            return;
        }
    }
    // The folders below it are reached through it: they go too.
    std::vector<std::uint32_t> pending{number};
    while (!pending.empty()) {
        Folder* slot = m_folders.At(pending.back());
        pending.pop_back();
        std::shared_ptr<const Node> node;
        if (slot) {
            std::lock_guard lock(slot->mutex);
            slot->current = false;
            node = slot->node;
        }
        if (node) {
            node->listing.CloseKept(); // read again before anything is kept of its entries
        }
        for (std::uint32_t i = 0; node && i < node->childCount; ++i) {
            if (const std::uint32_t child = node->children[i].number.load()) {
                pending.push_back(child);
            }
        }
    }
}

std::shared_ptr<const FolderStore::Node> FolderStore::NodeKept(std::uint32_t number) {
    Folder* slot = m_folders.At(number);
    if (!slot) {
        return nullptr;
    }
    std::lock_guard lock(slot->mutex);
    return slot->node;
}

unsigned FolderStore::Open(const StorePlace& place, int flags, mode_t mode, int* fd) {
    struct stat st;
    return OpenFile(place, flags, mode, fd, &st);
}

unsigned FolderStore::ReadAll(const StorePlace& place, std::vector<unsigned char>& bytes) {
    int fd = -1;
    struct stat st;
    if (const unsigned error = OpenFile(place, O_RDONLY, 0, &fd, &st)) {
        return error;
    }
    return ReadOpenFile(fd, static_cast<std::uint64_t>(st.st_size), bytes);
}

// A listed file that is no link is opened by its name in its folder's handle: no path to build,
// and no status read unless the caller wants the stamp. A pipe put in a file's place since the
// listing does not hold the open up.
unsigned FolderStore::OpenListed(const std::shared_ptr<const Listing>& folder,
                                 const StoreEntry& entry, int* fd) {
    if (entry.IsLink()) {
        return DriveStore::OpenListed(folder, entry, fd);
    }
    const auto held = FolderHandle(*folder);
    if (!*held) {
        return kPathNotFound;
    }
    *fd = openat(held->get(), entry.hostName().data(),
                 O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    return *fd < 0 ? DosErrorOf(errno) : kNoError;
}

unsigned FolderStore::ReadListed(const std::shared_ptr<const Listing>& folder,
                                 const StoreEntry& entry, std::uint64_t limit,
                                 std::vector<unsigned char>& bytes, EntryDetails* stamp,
                                 bool* whole) {
    if (entry.IsLink()) {
        return DriveStore::ReadListed(folder, entry, limit, bytes, stamp, whole);
    }
    int fd = -1;
    if (const unsigned error = OpenListed(folder, entry, &fd)) {
        return error;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return kAccessDenied;
    }
    FillStamp(st, stamp);
    *whole = stamp->size <= limit;
    bytes.clear();
    if (!*whole) {
        close(fd);
        return kNoError;
    }
    return ReadOpenFile(fd, stamp->size, bytes);
}

std::vector<std::optional<ChangeStamp>>
FolderStore::ChangeStamps(const Listing& folder, std::span<const StoreEntry* const> entries) {
    std::vector<std::optional<ChangeStamp>> stamps(entries.size());
    if (entries.empty()) {
        return stamps;
    }
    const auto held = FolderHandle(folder);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StoreEntry& entry = *entries[i];
        struct stat st;
        bool read = false;
        if (entry.IsLink()) {
            // What a reader of the link meets is its target: a rewrite there must show.
            const std::vector<std::string> real = folder.RealOf(entry);
            const Fd parent = OpenParent(real);
            read =
                parent && fstatat(parent.get(), real.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        } else {
            read = *held &&
                   fstatat(held->get(), entry.hostName().data(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        }
        if (read && S_ISREG(st.st_mode)) {
            stamps[i] = ChangeStamp{static_cast<std::uint64_t>(st.st_size),
                                    st.st_mtim.tv_sec,
                                    st.st_mtim.tv_nsec,
                                    st.st_ctim.tv_sec,
                                    st.st_ctim.tv_nsec,
                                    static_cast<std::uint64_t>(st.st_ino)};
        }
    }
    return stamps;
}

unsigned FolderStore::OpenFile(const StorePlace& place, int flags, mode_t mode, int* fd,
                               struct stat* st) {
    if (place.real.empty()) {
        return kAccessDenied;
    }
    const bool writing = (flags & (O_WRONLY | O_RDWR | O_TRUNC)) != 0;
    // Files read one after another in a run mostly share their folder.
    const bool listed = place.folder && place.entry && !place.entry->IsLink();
    const auto held = writing || (flags & O_CREAT) != 0 || !listed
                          ? std::make_shared<const Fd>(OpenParent(place.real))
                          : FolderHandle(*place.folder);
    const Fd& parent = *held;
    if (!parent) {
        return kPathNotFound;
    }
    const std::string& name = place.real.back();
    // A read-only file stays closed to writing whoever runs the program, as on DOS.
    if (writing && IsReadOnly(parent.get(), name)) {
        return kAccessDenied;
    }
    // Truncated only once it is known to be a plain file of one name.
    const int openFlags = (flags & ~O_TRUNC) | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    Fd file(openat(parent.get(), name.c_str(), openFlags, mode));
    if (!file) {
        return writing || (flags & O_CREAT) != 0 ? WriteErrorOf(errno) : DosErrorOf(errno);
    }
    if (fstat(file.get(), st) != 0 || !S_ISREG(st->st_mode)) {
        return kAccessDenied;
    }
    if (writing) {
        if (HasOtherNames(*st)) {
            return kIsLink;
        }
        Forget(place);
        if ((flags & O_TRUNC) != 0 &&
            (ftruncate(file.get(), 0) != 0 || fstat(file.get(), st) != 0)) {
            return DosErrorOf(errno);
        }
    }
    *fd = file.release();
    return kNoError;
}

unsigned FolderStore::Remove(const StorePlace& place) {
    const Fd parent = OpenParent(place.real);
    if (!parent) {
        return kPathNotFound;
    }
    const std::string& name = place.real.back();
    if (IsReadOnly(parent.get(), name)) {
        return kAccessDenied;
    }
    Forget(place);
    return unlinkat(parent.get(), name.c_str(), 0) == 0 ? kNoError : DosErrorOf(errno);
}

unsigned FolderStore::MakeDirectory(const StorePlace& place) {
    const Fd parent = OpenParent(place.real);
    if (!parent) {
        return kPathNotFound;
    }
    return mkdirat(parent.get(), place.real.back().c_str(), 0755) == 0 ? kNoError
                                                                       : DosErrorOf(errno);
}

unsigned FolderStore::Rename(const StorePlace& from, const StorePlace& to) {
    const Fd fromParent = OpenParent(from.real);
    const Fd toParent = OpenParent(to.real);
    if (!fromParent || !toParent) {
        return kPathNotFound;
    }
    Forget(from);
    Forget(to);
    const char* fromName = from.real.back().c_str();
    const char* toName = to.real.back().c_str();
    if (renameat2(fromParent.get(), fromName, toParent.get(), toName, RENAME_NOREPLACE) == 0) {
        return kNoError;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return DosErrorOf(errno);
    }
    // A file system without the no-replace rename: a second link is just as exclusive.
    if (linkat(fromParent.get(), fromName, toParent.get(), toName, 0) != 0) {
        return DosErrorOf(errno);
    }
    return unlinkat(fromParent.get(), fromName, 0) == 0 ? kNoError : DosErrorOf(errno);
}

unsigned FolderStore::Replace(const StorePlace& replaced, const StorePlace& replacement) {
    const Fd parent = OpenParent(replaced.real);
    const Fd newParent = OpenParent(replacement.real);
    if (!parent || !newParent) {
        return kPathNotFound;
    }
    const std::string& name = replaced.real.back();
    const std::string& newName = replacement.real.back();
    // The new file is held open as it was written, so that what takes the name is this file and
    // not a link swapped in for it meanwhile; a link or a file with a second name in the old
    // one's place is not replaced.
    const Fd fresh(
        openat(newParent.get(), newName.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat freshStat;
    if (!fresh) {
        return WriteErrorOf(errno);
    }
    if (fstat(fresh.get(), &freshStat) != 0 || !S_ISREG(freshStat.st_mode)) {
        return kAccessDenied;
    }
    if (HasOtherNames(freshStat)) {
        return kIsLink;
    }
    struct stat old;
    const bool hasOld = fstatat(parent.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (hasOld) {
        if (S_ISLNK(old.st_mode) || HasOtherNames(old)) {
            return kIsLink;
        }
        // DOS refuses to overwrite a read-only file; the permissions stay the old file's.
        if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0 ||
            fchmod(fresh.get(), old.st_mode & 07777) != 0) {
            return kAccessDenied;
        }
    }
    Forget(replaced);
    Forget(replacement);
    // Swapped rather than moved over, where the file system can: when what took the name is not
    // the new file, swapping back leaves the old file as it was.
    bool swapped = false;
    if (hasOld) {
        swapped = renameat2(newParent.get(), newName.c_str(), parent.get(), name.c_str(),
                            RENAME_EXCHANGE) == 0;
        if (!swapped && errno != EINVAL && errno != ENOSYS) {
            return DosErrorOf(errno); // the new file's name went meanwhile: nothing moved
        }
    }
    if (!swapped && renameat(newParent.get(), newName.c_str(), parent.get(), name.c_str()) != 0) {
        return DosErrorOf(errno);
    }
    struct stat placed;
    if (fstatat(parent.get(), name.c_str(), &placed, AT_SYMLINK_NOFOLLOW) != 0 ||
        placed.st_dev != freshStat.st_dev || placed.st_ino != freshStat.st_ino) {
        if (!swapped || renameat2(newParent.get(), newName.c_str(), parent.get(), name.c_str(),
                                  RENAME_EXCHANGE) != 0) {
            unlinkat(parent.get(), name.c_str(), 0); // the swapped-in name, never followed
        }
        return kIsLink;
    }
    if (swapped) {
        unlinkat(newParent.get(), newName.c_str(), 0); // the old file, now under the new name
    }
    // The new file has the name now: a folder that does not sync leaves it there, not the old.
    const Fd folder = m_root.OpenFolder({replaced.real.begin(), replaced.real.end() - 1}, O_RDONLY);
    return folder && SyncFolder(folder.get()) ? kNoError : kWriteFault;
}

bool FolderStore::IsLink(const StorePlace& place) {
    const Fd parent = OpenParent(place.real);
    struct stat st;
    return parent &&
           fstatat(parent.get(), place.real.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           (S_ISLNK(st.st_mode) || HasOtherNames(st));
}

unsigned FolderStore::Commit(const StorePlace& folder) {
    const Fd fd = m_root.OpenFolder(folder.real, O_RDONLY);
    if (!fd) {
        return kPathNotFound;
    }
    return SyncFolder(fd.get()) ? kNoError : kAccessDenied;
}

unsigned FolderStore::SetAttributes(const StorePlace& place, unsigned attrib) {
    const Fd parent = OpenParent(place.real);
    if (!parent) {
        return kPathNotFound;
    }
    const std::string& name = place.real.back();
    ++m_writes; // the other names of a file share its attributes
    struct stat st;
    if (fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return kAccessDenied;
    }
    if (S_ISLNK(st.st_mode)) {
        // A link holds no attributes of its own, and the file it leads to is not changed
        // through it: the plain attributes are all it can take.
        return (attrib & (_A_RDONLY | _A_HIDDEN | _A_SYSTEM)) == 0 ? kNoError : kAccessDenied;
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        return kAccessDenied;
    }
    const bool isDirectory = S_ISDIR(st.st_mode);
    if (!isDirectory) {
        const mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
        mode_t mode = st.st_mode & 07777;
        mode = (attrib & _A_RDONLY) ? (mode & ~writeBits) : (mode | S_IWUSR);
        if (fchmodat(parent.get(), name.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) {
            return kAccessDenied;
        }
    }
    const unsigned stored = attrib & (isDirectory ? kStoredBits : kStoredBits & ~_A_RDONLY);
    char value[16];
    const int length = std::snprintf(value, sizeof value, "0x%x", stored);
    if (lsetxattr(ThroughHandle(parent.get(), name).c_str(), kAttributeName, value,
                  static_cast<size_t>(length), 0) == 0) {
        return kNoError;
    }
    // Without extended attributes the host can still show the default bits.
    return stored == (isDirectory ? 0u : static_cast<unsigned>(_A_ARCH)) ? kNoError : kAccessDenied;
}

} // namespace kettrix::machine
