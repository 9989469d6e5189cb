// Folder listings shared by every store: DOS names, lookups, and the run scope.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "platform/base/ascii.h"
#include "platform/machine/aliastable.h"
#include "platform/machine/dospath.h"
#include "platform/machine/shortname.h"
#include "platform/machine/store.h"

namespace kettrix::machine {

namespace {

std::mutex g_runMutex; // guards the two counts; the current run is read without it
int g_runs = 0;
std::uint64_t g_lastRun = 0;
// Asked before nearly every folder access, by the analysis' workers too.
std::atomic<std::uint64_t> g_currentRun{0};

// A folder's place as one string: a listing keeps it for the whole run, in a few bytes.
std::unique_ptr<char[]> JoinReal(const std::vector<std::string>& real) {
    if (real.empty()) {
        return nullptr;
    }
    std::size_t size = 0;
    for (const std::string& name : real) {
        size += name.size() + 1;
    }
    auto joined = std::make_unique_for_overwrite<char[]>(size);
    char* next = joined.get();
    for (const std::string& name : real) {
        next = std::copy(name.begin(), name.end(), next);
        *next++ = '/';
    }
    next[-1] = '\0';
    return joined;
}

} // namespace

Listing::Listing(std::uint32_t folderId, const std::vector<std::string>& real,
                 std::vector<ReadEntry> entries)
    : m_folderId(folderId), m_real(JoinReal(real)) {
    // A host name that is its own DOS name (the usual case) is stored once. Each name ends with
    // a NUL, so that a host name goes to the system calls as it is.
    std::size_t size = 0;
    for (const ReadEntry& entry : entries) {
        size += entry.dosName.size() + 1 +
                (entry.hostName != entry.dosName ? entry.hostName.size() + 1 : 0);
    }
    m_names = std::make_unique<char[]>(size);
    char* next = m_names.get();
    const auto place = [&next](const std::string& name) {
        const ListedName placed(next);
        next = std::copy(name.begin(), name.end(), next);
        *next++ = '\0';
        return placed;
    };
    m_entries.reserve(entries.size());
    // Only image stores number their entries.
    if (std::any_of(entries.begin(), entries.end(), [](const ReadEntry& e) { return e.id != 0; })) {
        m_extras = std::make_unique<Extras>();
        m_extras->ids.reserve(entries.size());
        for (const ReadEntry& entry : entries) {
            m_extras->ids.push_back(entry.id);
        }
    }
    for (ReadEntry& entry : entries) {
        StoreEntry& stored = m_entries.emplace_back();
        stored.dosName = place(entry.dosName);
        stored.hostApart = entry.hostName != entry.dosName;
        if (stored.hostApart) {
            place(entry.hostName); // right after the DOS name, where hostName() looks
        }
        stored.isDirectory = entry.isDirectory;
        if (!entry.linkTarget.empty()) {
            if (!m_extras) {
                m_extras = std::make_unique<Extras>();
            }
            m_extras->links.push_back(std::move(entry.linkTarget));
            stored.link = static_cast<std::uint32_t>(m_extras->links.size());
        }
    }
}

Listing::Listing(std::uint32_t folderId, const std::vector<std::string>& real,
                 std::unique_ptr<char[]> names, std::vector<StoreEntry> entries)
    : m_folderId(folderId), m_real(JoinReal(real)), m_names(std::move(names)),
      m_entries(std::move(entries)) {
}

int ListedName::Compare(std::string_view other) const {
    // Names hold no NUL of their own (host and image names come as C strings), so the first NUL
    // ends this one; `other` may hold one, which then sorts after the end.
    const auto* name = reinterpret_cast<const unsigned char*>(m_name);
    for (const char ch : other) {
        const auto byte = static_cast<unsigned char>(ch);
        if (*name == '\0') {
            return -1;
        }
        if (*name != byte) {
            return *name < byte ? -1 : 1;
        }
        ++name;
    }
    return *name == '\0' ? 0 : 1;
}

std::ostream& operator<<(std::ostream& out, ListedName name) {
    return out << std::string_view(name);
}

const StoreEntry* Listing::Find(std::string_view dosName) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), dosName,
                                     [](const StoreEntry& entry, std::string_view name) {
                                         return entry.dosName.Compare(name) < 0;
                                     });
    return (it != m_entries.end() && it->dosName == dosName) ? &*it : nullptr;
}

std::vector<std::string> Listing::real() const {
    std::vector<std::string> real;
    if (!m_real) {
        return real;
    }
    const std::string_view joined(m_real.get());
    real.reserve(static_cast<std::size_t>(std::count(joined.begin(), joined.end(), '/')) + 2);
    for (std::size_t at = 0;;) {
        const std::size_t end = joined.find('/', at);
        real.emplace_back(joined.substr(at, end - at));
        if (end == std::string_view::npos) {
            return real;
        }
        at = end + 1;
    }
}

std::vector<std::string> Listing::RealOf(const StoreEntry& entry) const {
    if (entry.IsLink()) {
        return m_extras->links[entry.link - 1];
    }
    std::vector<std::string> real = this->real(); // with room for the entry's name
    real.emplace_back(entry.hostName());
    return real;
}

Listing::~Listing() {
    delete m_keptState.load(std::memory_order_relaxed);
}

Listing::KeptState& Listing::MadeKeptState() const {
    if (KeptState* state = m_keptState.load(std::memory_order_acquire)) {
        return *state;
    }
    auto made = std::make_unique<KeptState>();
    KeptState* before = nullptr;
    // Another thread may have made one meanwhile: its state holds.
    if (m_keptState.compare_exchange_strong(before, made.get(), std::memory_order_acq_rel)) {
        return *made.release();
    }
    return *before;
}

bool Listing::KeptState::KeepUnder(std::uint64_t keptTag) {
    if (closed) {
        return false;
    }
    if (tag != keptTag) {
        kept.clear(); // a new run, or a write through the platform since
        tag = keptTag;
    }
    return true;
}

bool Listing::KeptDetails(const StoreEntry& entry, std::uint64_t tag, unsigned parts,
                          EntryDetails* out) const {
    KeptState* state = m_keptState.load(std::memory_order_acquire);
    if (!state) {
        return false;
    }
    const auto index = static_cast<std::uint32_t>(IndexOf(entry));
    std::lock_guard lock(state->mutex);
    if (state->closed || state->tag != tag) {
        return false;
    }
    const auto kept = std::lower_bound(state->kept.begin(), state->kept.end(), index,
                                       [](const Kept& k, std::uint32_t i) { return k.index < i; });
    if (kept == state->kept.end() || kept->index != index || (kept->parts & parts) != parts) {
        return false;
    }
    // Only the parts asked for, as a read of them would give.
    if ((parts & kDetailAttributes) != 0) {
        out->attrib = kept->attrib;
    }
    if ((parts & kDetailStamp) != 0) {
        out->size = kept->size;
        out->mtime = static_cast<std::time_t>(kept->mtime);
        out->mtimeNs = static_cast<long>(kept->mtimeNs);
        out->fileId = kept->fileId;
    }
    return true;
}

void Listing::ReserveKept(std::uint64_t tag, std::size_t count) const {
    if (count == 0) {
        return;
    }
    KeptState& state = MadeKeptState();
    std::lock_guard lock(state.mutex);
    if (state.KeepUnder(tag)) {
        state.kept.reserve(state.kept.size() + count);
    }
}

void Listing::KeepDetails(const StoreEntry& entry, std::uint64_t tag, unsigned parts,
                          const EntryDetails& details) const {
    const auto index = static_cast<std::uint32_t>(IndexOf(entry));
    if (index >= kKeptIndexes) {
        return;
    }
    KeptState& state = MadeKeptState();
    std::lock_guard lock(state.mutex);
    if (!state.KeepUnder(tag)) {
        return;
    }
    // Asked in the order of the listing, mostly: found or placed at the end.
    auto kept = std::lower_bound(state.kept.begin(), state.kept.end(), index,
                                 [](const Kept& k, std::uint32_t i) { return k.index < i; });
    if (kept == state.kept.end() || kept->index != index) {
        kept = state.kept.insert(kept, Kept{});
        kept->index = index;
    }
    // The parts kept before stay; those read now are as new.
    if ((parts & kDetailAttributes) != 0) {
        kept->attrib = static_cast<std::uint8_t>(details.attrib) & 0xFFu;
    }
    if ((parts & kDetailStamp) != 0) {
        kept->size = details.size;
        kept->mtime = static_cast<std::int64_t>(details.mtime);
        kept->mtimeNs = static_cast<std::uint32_t>(details.mtimeNs);
        kept->fileId = details.fileId;
    }
    kept->parts = (kept->parts | parts) & kDetailAll;
}

void Listing::ForgetKept(const StoreEntry& entry) const {
    KeptState* state = m_keptState.load(std::memory_order_acquire);
    if (!state) {
        return;
    }
    const auto index = static_cast<std::uint32_t>(IndexOf(entry));
    std::lock_guard lock(state->mutex);
    std::erase_if(state->kept, [index](const Kept& kept) { return kept.index == index; });
}

void Listing::CloseKept() const {
    KeptState& state = MadeKeptState();
    std::lock_guard lock(state.mutex);
    state.kept = {};
    state.closed = true;
}

namespace {

// Sorts by an order of the names: the entries, large to move, are moved once, after the sort.
template <typename Name> void SortBy(std::vector<ReadEntry>& entries, Name name) {
    std::vector<std::uint32_t> order(entries.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return name(entries[a]) < name(entries[b]);
    });
    std::vector<ReadEntry> sorted;
    sorted.reserve(entries.size());
    for (const std::uint32_t i : order) {
        sorted.push_back(std::move(entries[i]));
    }
    entries = std::move(sorted);
}

} // namespace

// Three passes, so that names which are valid short names keep them whatever else the folder
// holds: exact short names first, then names that only need upper-casing, then aliases.
void AssignDosNames(std::vector<ReadEntry>& entries, AliasTable* aliases,
                    std::span<const std::string> folder) {
    SortBy(entries, [](const ReadEntry& entry) -> const std::string& { return entry.hostName; });
    // The usual folder of a Windows tree: every host name is a short name already (host names
    // are unique, so no two can clash), and the order by host name is the order by DOS name.
    if (std::all_of(entries.begin(), entries.end(),
                    [](const ReadEntry& entry) { return IsShortName(entry.hostName); })) {
        for (ReadEntry& entry : entries) {
            entry.dosName = entry.hostName;
        }
        return;
    }
    std::unordered_set<std::string> taken;
    std::vector<ReadEntry*> pending;
    for (ReadEntry& entry : entries) {
        if (IsShortName(entry.hostName) && taken.insert(entry.hostName).second) {
            entry.dosName = entry.hostName;
        }
    }
    for (ReadEntry& entry : entries) {
        if (!entry.dosName.empty()) {
            continue;
        }
        const std::string upper = base::AsciiUpper(entry.hostName);
        if (IsShortName(upper) && taken.insert(upper).second) {
            entry.dosName = upper;
        } else {
            pending.push_back(&entry);
        }
    }
    if (aliases && !pending.empty()) {
        std::vector<std::string> names;
        for (const ReadEntry* entry : pending) {
            names.push_back(entry->hostName);
        }
        const std::vector<std::string> given = aliases->Give(folder, names, taken);
        for (std::size_t i = 0; i < pending.size(); ++i) {
            pending[i]->dosName = given[i];
        }
        pending.clear();
    }
    for (ReadEntry* entry : pending) {
        entry->dosName = MakeAlias(
            entry->hostName, [&](const std::string& alias) { return taken.count(alias) > 0; });
        taken.insert(entry->dosName);
    }
    SortBy(entries, [](const ReadEntry& entry) -> const std::string& { return entry.dosName; });
}

std::vector<std::optional<EntryDetails>>
DriveStore::Details(const Listing& folder, std::span<const DetailRequest> requests,
                    DetailsKept /*kept: a store that keeps details reads them its own way*/) {
    std::vector<std::optional<EntryDetails>> details(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EntryDetails one;
        if (Details(folder, *requests[i].entry, &one)) {
            details[i] = one;
        }
    }
    return details;
}

std::FILE* DriveStore::OpenStream(const StorePlace& place, unsigned* error) {
    int fd = -1;
    *error = Open(place, O_RDONLY, 0, &fd);
    if (*error != kNoError) {
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "rb");
    if (!stream) {
        close(fd);
        *error = kAccessDenied;
    }
    return stream;
}

unsigned ReadOpenFile(int fd, std::uint64_t size, std::vector<unsigned char>& bytes) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    bool read = true;
    while (read && done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        read = got > 0;
        done += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    close(fd);
    return read ? kNoError : kReadFault;
}

unsigned DriveStore::ReadAll(const StorePlace& place, std::vector<unsigned char>& bytes) {
    int fd = -1;
    if (const unsigned error = Open(place, O_RDONLY, 0, &fd)) {
        return error;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return kReadFault;
    }
    return ReadOpenFile(fd, static_cast<std::uint64_t>(st.st_size), bytes);
}

unsigned DriveStore::OpenListed(const std::shared_ptr<const Listing>& folder,
                                const StoreEntry& entry, int* fd) {
    return Open(StorePlace{folder->RealOf(entry), &entry, folder}, O_RDONLY, 0, fd);
}

unsigned DriveStore::ReadListed(const std::shared_ptr<const Listing>& folder,
                                const StoreEntry& entry, std::uint64_t limit,
                                std::vector<unsigned char>& bytes, EntryDetails* stamp,
                                bool* whole) {
    const DetailRequest request{&entry, kDetailStamp};
    const auto details = Details(*folder, std::span(&request, 1), DetailsKept::ForTheRun);
    if (!details.front()) {
        return kFileNotFound;
    }
    *stamp = *details.front();
    *whole = stamp->size <= limit;
    bytes.clear();
    return *whole ? ReadAll(StorePlace{folder->RealOf(entry), &entry, folder}, bytes) : kNoError;
}

RunScope::RunScope() {
    std::lock_guard lock(g_runMutex);
    if (g_runs++ == 0) {
        g_currentRun = ++g_lastRun;
    }
}

RunScope::~RunScope() {
    std::lock_guard lock(g_runMutex);
    if (--g_runs == 0) {
        g_currentRun = 0;
    }
}

std::uint64_t RunScope::Current() {
    return g_currentRun;
}

} // namespace kettrix::machine
