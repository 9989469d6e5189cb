// The alias table of a folder drive and its file: a heading, the drive's root, then per alias
// the folder (host names joined by '/'), the host name and the alias, each ended by a NUL, and
// last the CRC-32 of everything before it in eight hex digits and a line feed.
#include "platform/machine/aliastable.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/machine/confined.h"
#include "platform/machine/shortname.h"
#include "platform/machine/store.h"

namespace kettrix::machine {

namespace {

constexpr std::string_view kHeading = "KETTRIX ALIASES 1\n";
constexpr std::size_t kSealSize = 9; // "%08x\n"
constexpr std::size_t kMaxHostName = 255;
constexpr std::size_t kMaxFolderKey = 4096;

std::string KeyOf(std::span<const std::string> folder) {
    std::string key;
    for (const std::string& name : folder) {
        key.append(key.empty() ? "" : "/").append(name);
    }
    return key;
}

unsigned long Crc(std::string_view bytes) {
    return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                 static_cast<uInt>(bytes.size()));
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The next NUL-ended field at `at`; false when there is none.
bool NextField(std::string_view text, std::size_t& at, std::string_view& field) {
    const auto end = text.find('\0', at);
    if (end == std::string_view::npos) {
        return false;
    }
    field = text.substr(at, end - at);
    at = end + 1;
    return true;
}

// An exclusive lock on the table's lock file while it lives; none when the file cannot be made
// or locked, and then nothing is written.
class TableLock {
public:
    explicit TableLock(const std::filesystem::path& table) {
        const std::string path = table.string() + ".lck";
        Fd fd(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
        struct stat st;
        if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return;
        }
        int result;
        do {
            result = flock(fd.get(), LOCK_EX);
        } while (result != 0 && errno == EINTR);
        if (result == 0) {
            m_fd = std::move(fd);
        }
    }
    explicit operator bool() const { return static_cast<bool>(m_fd); }

private:
    Fd m_fd; // closing it releases the lock
};

} // namespace

AliasTable::AliasTable(std::filesystem::path file, std::filesystem::path root)
    : m_file(std::move(file)), m_root(root.string()) {
}

std::vector<std::string> AliasTable::Give(std::span<const std::string> folder,
                                          std::span<const std::string> hostNames,
                                          const std::unordered_set<std::string>& taken) {
    const std::string key = KeyOf(folder);
    std::lock_guard guard(m_mutex);
    if (!m_haveRead) {
        Reload(); // replaced only as a whole: read without the lock
    }
    std::vector<std::string> aliases;
    if (FromRecords(m_folders[key], hostNames, taken, aliases)) {
        return aliases;
    }
    // New names take their aliases under the lock, from the file as it is now: two processes
    // never give one alias to two names of a folder.
    const TableLock lock(m_file);
    if (lock) {
        Reload();
    }
    Folder& records = m_folders[key];
    std::unordered_set<std::string> used = taken;
    for (const auto& [name, alias] : records) {
        used.insert(alias); // a name gone may come back (a restore): its alias waits for it
    }
    std::vector<std::size_t> fresh;
    aliases.assign(hostNames.size(), {});
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        const auto record = records.find(hostNames[i]);
        if (record != records.end() && taken.count(record->second) == 0) {
            aliases[i] = record->second;
        } else {
            fresh.push_back(i);
        }
    }
    for (const std::size_t i : fresh) {
        aliases[i] = MakeAlias(hostNames[i], [&](const std::string& a) { return used.count(a); });
        used.insert(aliases[i]);
    }
    if (Records() + fresh.size() > kMaxRecords) {
        // Full: the folder's names that are gone give their aliases up.
        const std::unordered_set<std::string_view> present(hostNames.begin(), hostNames.end());
        std::erase_if(records, [&](const auto& record) { return !present.count(record.first); });
    }
    if (Records() + fresh.size() > kMaxRecords) {
        return aliases; // still full: the new names' aliases last as long as this listing
    }
    for (const std::size_t i : fresh) {
        records[hostNames[i]] = aliases[i];
    }
    if (lock) {
        Write();
    }
    return aliases;
}

bool AliasTable::FromRecords(const Folder& records, std::span<const std::string> hostNames,
                             const std::unordered_set<std::string>& taken,
                             std::vector<std::string>& aliases) const {
    aliases.clear();
    for (const std::string& name : hostNames) {
        const auto record = records.find(name);
        if (record == records.end() || taken.count(record->second)) {
            return false;
        }
        aliases.push_back(record->second);
    }
    return true;
}

std::size_t AliasTable::Records() const {
    std::size_t count = 0;
    for (const auto& [key, records] : m_folders) {
        count += records.size();
    }
    return count;
}

void AliasTable::Reload() {
    m_haveRead = true;
    if (m_file.empty()) {
        return;
    }
    Fd fd(open(m_file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd || fstat(fd.get(), &st) != 0) {
        return; // none yet, or not readable: what this process gives is all there is
    }
    if (SameFile(st, m_read)) {
        return;
    }
    m_read = st;
    std::vector<unsigned char> bytes;
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes ||
        ReadOpenFile(fd.release(), static_cast<std::uint64_t>(st.st_size), bytes) != 0) {
        bytes.clear();
    }
    if (!Load({bytes.begin(), bytes.end()})) {
        m_folders.clear(); // damaged: the aliases are given afresh, and the next write mends it
    }
}

bool AliasTable::Load(const std::string& bytes) {
    m_folders.clear();
    const std::string_view text(bytes);
    if (text.size() < kHeading.size() + kSealSize || !text.starts_with(kHeading) ||
        text.back() != '\n') {
        return false;
    }
    const std::string_view body = text.substr(0, text.size() - kSealSize);
    unsigned long seal = 0;
    const char* sealAt = text.data() + body.size();
    const auto parsed = std::from_chars(sealAt, sealAt + kSealSize - 1, seal, 16);
    if (parsed.ec != std::errc() || parsed.ptr != sealAt + kSealSize - 1 || seal != Crc(body)) {
        return false;
    }
    std::size_t at = kHeading.size();
    std::string_view root;
    if (!NextField(body, at, root)) {
        return false;
    }
    if (root != m_root) {
        return true; // another drive's table (the drive was moved in machine.ini): none here
    }
    std::size_t count = 0;
    std::map<std::string, std::unordered_set<std::string>> aliasesOf;
    while (at < body.size()) {
        std::string_view folder, host, alias;
        if (!NextField(body, at, folder) || !NextField(body, at, host) ||
            !NextField(body, at, alias) || ++count > kMaxRecords || folder.size() > kMaxFolderKey ||
            host.empty() || host.size() > kMaxHostName ||
            host.find('/') != std::string_view::npos || !IsShortName(alias) ||
            alias.find('~') == std::string_view::npos) {
            return false;
        }
        const std::string key(folder);
        if (!m_folders[key].emplace(host, alias).second || !aliasesOf[key].emplace(alias).second) {
            return false; // a name with two aliases, or an alias of two names
        }
    }
    return true;
}

std::string AliasTable::Text() const {
    std::string text(kHeading);
    text.append(m_root).push_back('\0');
    for (const auto& [key, records] : m_folders) {
        for (const auto& [host, alias] : records) {
            text.append(key).push_back('\0');
            text.append(host).push_back('\0');
            text.append(alias).push_back('\0');
        }
    }
    char seal[kSealSize + 1];
    std::snprintf(seal, sizeof seal, "%08lx\n", Crc(text));
    return text.append(seal, kSealSize);
}

// A new file that takes the table's name in one step; a link in either place is replaced as a
// name, never written through. Only the lock's holder writes, so the new file's name is free.
void AliasTable::Write() {
    const std::string text = Text();
    if (text.size() > kMaxFileBytes) {
        return;
    }
    const std::string fresh = m_file.string() + ".new";
    unlink(fresh.c_str());
    Fd fd(open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd) {
        return;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd.get(), text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    struct stat st;
    if (done != text.size() || fstat(fd.get(), &st) != 0 || close(fd.release()) != 0 ||
        rename(fresh.c_str(), m_file.c_str()) != 0) {
        unlink(fresh.c_str());
        return;
    }
    m_read = st;
}

} // namespace kettrix::machine
