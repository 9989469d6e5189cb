// Folder listings shared by every store: DOS names, lookups, and the run scope.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "platform/machine/aliastable.h"
#include "platform/machine/ascii.h"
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

// Large folders (WINDOWS\SYSTEM holds thousands) are searched by hash rather than halving.
constexpr std::size_t kIndexedAbove = 64; // entries

} // namespace

Listing::Listing(std::vector<std::string> real, std::vector<StoreEntry> entries)
    : m_real(std::move(real)), m_entries(std::move(entries)) {
    if (m_entries.size() > kIndexedAbove) {
        m_index.reserve(m_entries.size());
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            m_index.emplace(m_entries[i].dosName, i);
        }
    }
}

const StoreEntry* Listing::Find(std::string_view dosName) const {
    if (!m_index.empty()) {
        const auto found = m_index.find(dosName);
        return found != m_index.end() ? &m_entries[found->second] : nullptr;
    }
    const auto it = std::lower_bound(
        m_entries.begin(), m_entries.end(), dosName,
        [](const StoreEntry& entry, std::string_view name) { return entry.dosName < name; });
    return (it != m_entries.end() && it->dosName == dosName) ? &*it : nullptr;
}

std::vector<std::string> Listing::RealOf(const StoreEntry& entry) const {
    if (!entry.linkTarget.empty()) {
        return entry.linkTarget;
    }
    std::vector<std::string> real = m_real;
    real.push_back(entry.hostName);
    return real;
}

// Three passes, so that names which are valid short names keep them whatever else the folder
// holds: exact short names first, then names that only need upper-casing, then aliases.
void AssignDosNames(std::vector<StoreEntry>& entries, AliasTable* aliases,
                    std::span<const std::string> folder) {
    std::sort(entries.begin(), entries.end(),
              [](const StoreEntry& a, const StoreEntry& b) { return a.hostName < b.hostName; });
    // The usual folder of a Windows tree: every host name is a short name already (host names
    // are unique, so no two can clash), and the order by host name is the order by DOS name.
    if (std::all_of(entries.begin(), entries.end(),
                    [](const StoreEntry& entry) { return IsShortName(entry.hostName); })) {
        for (StoreEntry& entry : entries) {
            entry.dosName = entry.hostName;
        }
        return;
    }
    std::unordered_set<std::string> taken;
    std::vector<StoreEntry*> pending;
    for (StoreEntry& entry : entries) {
        if (IsShortName(entry.hostName) && taken.insert(entry.hostName).second) {
            entry.dosName = entry.hostName;
        }
    }
    for (StoreEntry& entry : entries) {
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
    if (aliases && !pending.empty()) {
        std::vector<std::string> names;
        for (const StoreEntry* entry : pending) {
            names.push_back(entry->hostName);
        }
        const std::vector<std::string> given = aliases->Give(folder, names, taken);
        for (std::size_t i = 0; i < pending.size(); ++i) {
            pending[i]->dosName = given[i];
        }
        pending.clear();
    }
    for (StoreEntry* entry : pending) {
        entry->dosName = MakeAlias(
            entry->hostName, [&](const std::string& alias) { return taken.count(alias) > 0; });
        taken.insert(entry->dosName);
    }
    std::sort(entries.begin(), entries.end(),
              [](const StoreEntry& a, const StoreEntry& b) { return a.dosName < b.dosName; });
}

std::vector<std::optional<EntryDetails>>
DriveStore::Details(const Listing& folder, std::span<const DetailRequest> requests) {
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
