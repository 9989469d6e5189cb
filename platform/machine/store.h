// What stands behind a drive: a host folder or a disk image, seen as FAT folders of 8.3 names.
#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kettrix::machine {

// A name in a listing's block of names. It ends at its NUL, so that it needs no length of its
// own: a folder of a drive can hold thousands of entries, each with two names.
class ListedName {
public:
    ListedName() = default;
    explicit ListedName(const char* name) : m_name(name) {}

    const char* data() const { return m_name; }
    std::size_t size() const { return std::char_traits<char>::length(m_name); }
    bool empty() const { return *m_name == '\0'; }
    operator std::string_view() const { return {m_name, size()}; }

    // As std::string_view compares: byte by byte, unsigned, a prefix first.
    int Compare(std::string_view other) const;
    friend bool operator==(ListedName name, std::string_view other) {
        return name.Compare(other) == 0;
    }
    friend bool operator==(ListedName name, ListedName other) { return name == other.view(); }
    friend std::strong_ordering operator<=>(ListedName name, std::string_view other) {
        return name.Compare(other) <=> 0;
    }
    friend std::strong_ordering operator<=>(ListedName name, ListedName other) {
        return name <=> other.view();
    }

private:
    std::string_view view() const { return *this; }

    const char* m_name = "";
};

std::ostream& operator<<(std::ostream& out, ListedName name);

// One entry of a folder listing: enough for lookups and the walk, without attributes or sizes.
// Its names lie in the listing's block of names: an entry lives as long as its listing.
// Sixteen bytes: a drive holds some hundred thousand of them for a whole run.
struct StoreEntry {
    ListedName dosName; // upper-case 8.3 name or alias
    // Folder stores: 1 + the place of the link's target among the listing's links, for a link
    // that stays on the drive (Listing::RealOf gives where it leads); 0 for every other entry.
    std::uint32_t link = 0;
    bool isDirectory = false;
    // The host name is not the DOS name: it follows the DOS name's NUL in the block of names.
    bool hostApart = false;

    // The name in the store (host file name, or the image's own name).
    ListedName hostName() const {
        return hostApart ? ListedName(dosName.data() + dosName.size() + 1) : dosName;
    }
    bool IsLink() const { return link != 0; }
};

// An entry as a store reads it, before its listing packs the names into one block.
struct ReadEntry {
    std::string hostName;
    std::string dosName; // given by AssignDosNames
    bool isDirectory = false;
    // For a link that stays on the drive, the real place it leads to (host names from the
    // drive's root); empty for every other entry.
    std::vector<std::string> linkTarget;
    std::uint64_t id = 0;    // image stores: the entry's address in the image (Listing::IdOf)
    std::uint64_t inode = 0; // folder stores: the host inode as the folder's listing gave it
};

// What only some callers need, read on request: the DOS attribute byte, size and time.
struct EntryDetails {
    unsigned attrib = 0;
    std::uint64_t size = 0;
    std::time_t mtime = 0;
    long mtimeNs = 0;         // the nanoseconds of mtime, where the store keeps them
    std::uint64_t fileId = 0; // the host inode, or the entry's address in an image
};

// What tells a file unchanged without opening it: a rewrite in place always moves the change
// time, which no user can set back.
struct ChangeStamp {
    std::uint64_t size = 0;
    std::int64_t mtime = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctime = 0;
    std::int64_t ctimeNs = 0;
    std::uint64_t fileId = 0;
};

// What a caller of the batch details needs: the stamp (size, times, file id) costs one status
// read per entry, the DOS attributes may cost another.
enum DetailParts : unsigned {
    kDetailStamp = 1,
    kDetailAttributes = 2,
    kDetailAll = kDetailStamp | kDetailAttributes,
};

// One entry whose details are wanted, and which of them.
struct DetailRequest {
    const StoreEntry* entry = nullptr;
    unsigned parts = kDetailAll;
};

// Whether the details a batch reads are kept with the listing for the rest of the run, for a
// later ask of the same entry; a walk that looks at each entry once keeps nothing.
enum class DetailsKept { ForTheRun, Nothing };

// One folder as read once: entries sorted by DOS name, the order the directory search returns.
// The names of all entries lie in one block; each entry is a record of fixed size, and only
// links carry a path of their own. Listings are shared between threads: everything but the
// details kept for a run is fixed when it is made.
class Listing {
public:
    // `entries` sorted by DOS name; `folderId` names the folder in its store.
    Listing(std::uint32_t folderId, const std::vector<std::string>& real,
            std::vector<ReadEntry> entries);
    // Entries made in place: every name they point to lies in `names`, they are sorted by DOS
    // name, and none is a link or has an address.
    Listing(std::uint32_t folderId, const std::vector<std::string>& real,
            std::unique_ptr<char[]> names, std::vector<StoreEntry> entries);
    // The entries point into the block of names: a listing stays where it was made.
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    ~Listing();

    const std::vector<StoreEntry>& entries() const { return m_entries; }
    // Case-sensitive on the DOS name: callers hand in a normalised (upper-case) name.
    const StoreEntry* Find(std::string_view dosName) const;
    // A small number for the folder in its store, kept by the listings the store makes of it
    // again (a folder renamed or gone away, and found anew, may take another).
    std::uint32_t folderId() const { return m_folderId; }
    // The folder's place in its store (host names from the root, no links).
    std::vector<std::string> real() const;
    std::vector<std::string> RealOf(const StoreEntry& entry) const;
    // The address the store gave the entry (ReadEntry::id); 0 where it gave none.
    std::uint64_t IdOf(const StoreEntry& entry) const {
        return m_extras && !m_extras->ids.empty() ? m_extras->ids[IndexOf(entry)] : 0;
    }
    // The place of an entry of this listing among its entries.
    std::size_t IndexOf(const StoreEntry& entry) const {
        return static_cast<std::size_t>(&entry - m_entries.data());
    }

    // Details a store read of an entry, kept with the listing under the store's `tag` (which
    // changes when they may have): true with *out filled when every one of `parts` is kept.
    bool KeptDetails(const StoreEntry& entry, std::uint64_t tag, unsigned parts,
                     EntryDetails* out) const;
    void KeepDetails(const StoreEntry& entry, std::uint64_t tag, unsigned parts,
                     const EntryDetails& details) const;
    // Room for the details of `count` more entries under `tag`, asked for together: kept
    // without the slack of a growing vector.
    void ReserveKept(std::uint64_t tag, std::size_t count) const;
    // Drops what was kept of one entry: it changed.
    void ForgetKept(const StoreEntry& entry) const;
    // Drops everything kept and keeps nothing more: the store no longer serves this listing.
    void CloseKept() const;

private:
    // The details of one entry, as small as they go: only the entries asked about have one.
    // Thirty-two bytes: an entry past the first 2^24 of its folder keeps nothing.
    struct Kept {
        std::uint64_t size = 0;
        std::int64_t mtime = 0;
        std::uint64_t fileId = 0;
        std::uint32_t index : 24 = 0; // of the entry
        std::uint32_t attrib : 8 = 0;
        std::uint32_t mtimeNs : 30 = 0;
        std::uint32_t parts : 2 = 0;
    };
    static constexpr std::size_t kKeptIndexes = std::size_t{1} << 24;

    // What is kept of a listing's entries, made with the first of it: a listing whose entries
    // are only looked at once carries no more than a pointer.
    struct KeptState {
        std::mutex mutex;       // guards the rest
        std::uint64_t tag = 0;  // what `kept` was kept under; others are stale
        std::vector<Kept> kept; // by entry index
        bool closed = false;

        // With `mutex` held: true when details may be kept under `tag`, those kept under
        // another dropped.
        bool KeepUnder(std::uint64_t tag);
    };
    KeptState& MadeKeptState() const;

    std::uint32_t m_folderId;
    // The host names of real() joined by '/', which no host name holds; none for the root.
    std::unique_ptr<char[]> m_real;
    std::unique_ptr<char[]> m_names;
    std::vector<StoreEntry> m_entries;
    // What few listings have, apart: a folder of plain entries carries one pointer for it.
    struct Extras {
        std::vector<std::vector<std::string>> links;
        std::vector<std::uint64_t> ids; // by entry index; empty when no entry has one
    };
    std::unique_ptr<Extras> m_extras; // none when no entry is a link or has an address
    mutable std::atomic<KeptState*> m_keptState{nullptr}; // owned; none until first needed
};

class AliasTable;

// Gives each entry its DOS name: valid short names keep them, others get aliases, and sorts the
// entries by DOS name. With a table, the aliases of `folder` (host names from the drive's root)
// are those the table gave before; without one, they follow the order of the host names.
void AssignDosNames(std::vector<ReadEntry>& entries, AliasTable* aliases = nullptr,
                    std::span<const std::string> folder = {});

// Where a DOS path lands in a store.
struct StorePlace {
    std::vector<std::string> real; // the entry, or where a new one would be created
    const StoreEntry* entry = nullptr;
    std::shared_ptr<const Listing> folder; // the listing holding it (keeps entry alive)
};

// A shape of the drive for `kettrix machine`.
struct StoreDescription {
    std::string format;    // "folder", "raw FAT16", "VHD, MBR, FAT16", "ISO 9660", ...
    std::string partition; // "1 of 2", or empty
    std::uint64_t size = 0;
    std::string label;
};

class DriveStore {
public:
    virtual ~DriveStore() = default;

    virtual bool ReadOnly() const = 0;
    // True when the store serves one thread at a time (an image read through one handle):
    // threads that use it together only wait for each other.
    virtual bool OneThreadAtATime() const { return false; }
    // Reads that failed inside the store's medium (an image cut short or damaged), counted
    // since it opened, and what the last one was: a folder or file that could not be read whole.
    virtual std::uint64_t ReadFaults() const { return 0; }
    virtual std::string LastReadFault() const { return {}; }
    // The listing of the folder at the given DOS names from the root; nullptr when none is there.
    virtual std::shared_ptr<const Listing> List(std::span<const std::string> folder) = 0;
    // Attributes, size and time of an entry of `folder`; false when it cannot be read.
    virtual bool Details(const Listing& folder, const StoreEntry& entry, EntryDetails* out) = 0;
    // The details of several entries of one folder, read together: one value per request, none
    // where the entry cannot be read. Only the parts asked for are filled in; the others stay 0.
    virtual std::vector<std::optional<EntryDetails>>
    Details(const Listing& folder, std::span<const DetailRequest> requests, DetailsKept kept);

    // The operations below return 0 or a DOS error (5 access denied, 19 write-protected, ...).
    // Every one that writes, creates, replaces, renames or removes acts on the name at `place`
    // itself: a link there is never followed (writing through one is kIsLink).
    // Opens the file at `place` with open(2) flags; *fd receives a descriptor the caller owns.
    virtual unsigned Open(const StorePlace& place, int flags, mode_t mode, int* fd) = 0;
    virtual unsigned Remove(const StorePlace& place) = 0;
    virtual unsigned MakeDirectory(const StorePlace& place) = 0;
    // As on DOS, a name that is taken is never replaced: kFileExists.
    virtual unsigned Rename(const StorePlace& from, const StorePlace& to) = 0;
    // Puts a complete new file in the place of another in one step: the new file takes the old
    // one's permissions, a read-only file is not replaced, and the folder is on the medium after
    // (kWriteFault: the new file took the name, but the folder did not reach the medium).
    virtual unsigned Replace(const StorePlace& replaced, const StorePlace& replacement) = 0;
    // Forces a folder's entries (names created, renamed, removed) onto the medium.
    virtual unsigned Commit(const StorePlace& folder) = 0;
    // True when the name at `place` (the name itself, not what it leads to) is a link: a
    // symbolic one, or a file with more than one name.
    virtual bool IsLink(const StorePlace&) { return false; }
    virtual unsigned SetAttributes(const StorePlace& place, unsigned attrib) = 0;
    // A read-only C stream over the file at `place`; nullptr with *error set when there is none.
    virtual std::FILE* OpenStream(const StorePlace& place, unsigned* error);
    // The whole file at `place`; 0 or the DOS error.
    virtual unsigned ReadAll(const StorePlace& place, std::vector<unsigned char>& bytes);
    // A listed file of `folder` opened for reading by its entry, the way the store reaches its
    // folder's entries (a folder store: through the folder's handle, by the entry's last name);
    // *fd receives a descriptor the caller owns. 0 or the DOS error.
    virtual unsigned OpenListed(const std::shared_ptr<const Listing>& folder,
                                const StoreEntry& entry, int* fd);
    // A listed file's stamp (size, time and file id, as Details reads them) and, when it holds
    // at most `limit` bytes, the whole of it; a longer one leaves `bytes` empty and *whole false.
    // 0 or the DOS error.
    virtual unsigned ReadListed(const std::shared_ptr<const Listing>& folder,
                                const StoreEntry& entry, std::uint64_t limit,
                                std::vector<unsigned char>& bytes, EntryDetails* stamp,
                                bool* whole);
    // The change stamps of files of `folder`, read afresh (nothing kept): one value per entry,
    // none where the file cannot be read or the store keeps no change time (an image), so that
    // no caller takes such a file as unchanged. A link is stamped by the file it leads to.
    virtual std::vector<std::optional<ChangeStamp>>
    ChangeStamps(const Listing&, std::span<const StoreEntry* const> entries) {
        return std::vector<std::optional<ChangeStamp>>(entries.size());
    }

    // Absolute sectors of the volume (512 bytes each); false when the store has none to give.
    virtual bool ReadSectors(long first, int count, void* buffer) = 0;
    virtual StoreDescription Describe() const = 0;

    // Forgets the listing of one DOS folder: the platform changed its entries.
    virtual void Changed(std::span<const std::string> folder) = 0;
};

// Reads `size` bytes of an open file into `bytes` and closes it; 0 or kReadFault.
unsigned ReadOpenFile(int fd, std::uint64_t size, std::vector<unsigned char>& bytes);

// While a run scope lives (a rebuild, an update), listings read once are taken as they are for
// the rest of the run: changes made through the platform still update them, changes made on the
// host meanwhile are not looked for. Outside a run every lookup checks that the folder is
// unchanged.
class RunScope {
public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    // The number of the outermost run that is active, or 0 outside every run.
    static std::uint64_t Current();
};

} // namespace kettrix::machine
