// The alias table of a folder drive and its file: a heading line, then blocks, the first holding
// the drive's root and each later one records (the folder's host names joined by '/', the host
// name and the alias, each ended by a NUL; a later record of a name replaces an earlier one).
// A block is "B", the length of its body in eight hex digits, the body, and the body's CRC-32
// in eight hex digits and a line feed: a block cut short or changed is seen.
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
constexpr std::size_t kHexDigits = 8;
constexpr std::size_t kBlockFrame = 1 + kHexDigits + kHexDigits + 1;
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

std::string Block(std::string_view body) {
    char hex[kHexDigits + 1];
    std::string block = "B";
    std::snprintf(hex, sizeof hex, "%08zx", body.size());
    block.append(hex).append(body);
    std::snprintf(hex, sizeof hex, "%08lx", Crc(body));
    return block.append(hex).append("\n");
}

bool ReadHex(std::string_view text, std::size_t at, unsigned long& value) {
    const char* first = text.data() + at;
    const auto parsed = std::from_chars(first, first + kHexDigits, value, 16);
    return parsed.ec == std::errc() && parsed.ptr == first + kHexDigits;
}

// The body of the block at `at`, which then moves past it; false when there is no whole one.
bool NextBlock(std::string_view text, std::size_t& at, std::string_view& body) {
    unsigned long size = 0;
    unsigned long crc = 0;
    if (text.size() - at < kBlockFrame || text[at] != 'B' || !ReadHex(text, at + 1, size) ||
        size > text.size() - at - kBlockFrame || !ReadHex(text, at + 1 + kHexDigits + size, crc) ||
        text[at + kBlockFrame - 1 + size] != '\n') {
        return false;
    }
    body = text.substr(at + 1 + kHexDigits, size);
    at += kBlockFrame + size;
    return Crc(body) == crc;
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

void AddRecord(std::string& records, std::string_view key, std::string_view host,
               std::string_view alias) {
    for (const std::string_view field : {key, host, alias}) {
        records.append(field).push_back('\0');
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Writes all of `bytes` to `fd`; false when it could not.
bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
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
        Reload(); // a block being added is seen as damage, and then the lock's reading counts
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
    std::unordered_set<std::string> given;
    std::vector<std::size_t> fresh;
    aliases.assign(hostNames.size(), {});
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        const auto record = records.find(hostNames[i]);
        if (record != records.end() && !taken.count(record->second) &&
            given.insert(record->second).second) {
            aliases[i] = record->second;
        } else {
            fresh.push_back(i);
        }
    }
    for (const std::size_t i : fresh) {
        aliases[i] = MakeAlias(hostNames[i], [&](const std::string& a) { return used.count(a); });
        used.insert(aliases[i]);
    }
    bool compact = false;
    if (m_fileRecords + fresh.size() > kMaxRecords) {
        // Full: the folder's names that are gone give their aliases up.
        const std::unordered_set<std::string_view> present(hostNames.begin(), hostNames.end());
        std::erase_if(records, [&](const auto& record) { return !present.count(record.first); });
        compact = true;
    }
    if (Records() + fresh.size() > kMaxRecords) {
        return aliases; // still full: the new names' aliases last as long as this listing
    }
    std::string added;
    for (const std::size_t i : fresh) {
        records[hostNames[i]] = aliases[i];
        AddRecord(added, key, hostNames[i], aliases[i]);
    }
    if (lock) {
        if (compact) {
            m_appendable = false;
        }
        Write(added, fresh.size());
    }
    return aliases;
}

bool AliasTable::FromRecords(const Folder& records, std::span<const std::string> hostNames,
                             const std::unordered_set<std::string>& taken,
                             std::vector<std::string>& aliases) const {
    aliases.clear();
    std::unordered_set<std::string_view> given;
    for (const std::string& name : hostNames) {
        const auto record = records.find(name);
        if (record == records.end() || taken.count(record->second) ||
            !given.insert(record->second).second) {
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
        m_appendable = false; // none yet, or not readable: what this process gives is all
        return;
    }
    if (SameFile(st, m_read)) {
        return;
    }
    const bool regular = S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                         static_cast<std::uint64_t>(st.st_size) <= kMaxFileBytes;
    const bool grown = m_appendable && st.st_dev == m_read.st_dev && st.st_ino == m_read.st_ino &&
                       st.st_size > m_read.st_size;
    const auto from = grown ? static_cast<std::uint64_t>(m_read.st_size) : 0;
    std::vector<unsigned char> bytes;
    const bool read =
        regular &&
        lseek(fd.get(), static_cast<off_t>(from), SEEK_SET) == static_cast<off_t>(from) &&
        ReadOpenFile(fd.release(), static_cast<std::uint64_t>(st.st_size) - from, bytes) == 0;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (grown) {
        if (read && Load(text, 0)) {
            m_read = st; // what other processes added since
            return;
        }
        m_appendable = false;
        m_read = {};
        Reload(); // the whole file again
        return;
    }
    m_read = st;
    m_folders.clear();
    m_fileRecords = 0;
    m_appendable = false;
    std::size_t at = kHeading.size();
    std::string_view root;
    if (!read || !text.starts_with(kHeading) || !NextBlock(text, at, root)) {
        return; // damaged: the aliases are given afresh, and the next write mends it
    }
    if (root != m_root) {
        return; // another drive's table (the drive was moved in machine.ini): none here
    }
    m_appendable = Load(text, at);
    if (!m_appendable) {
        m_folders.clear();
        m_fileRecords = 0;
    }
}

bool AliasTable::Load(std::string_view bytes, std::size_t at) {
    while (at < bytes.size()) {
        std::string_view block;
        if (!NextBlock(bytes, at, block)) {
            return false;
        }
        for (std::size_t field = 0; field < block.size();) {
            std::string_view key, host, alias;
            if (!NextField(block, field, key) || !NextField(block, field, host) ||
                !NextField(block, field, alias) || ++m_fileRecords > kMaxRecords ||
                key.size() > kMaxFolderKey || host.empty() || host.size() > kMaxHostName ||
                host.find('/') != std::string_view::npos || !IsShortName(alias) ||
                alias.find('~') == std::string_view::npos) {
                return false;
            }
            m_folders[std::string(key)][std::string(host)] = alias;
        }
    }
    return true;
}

void AliasTable::Write(const std::string& records, std::size_t count) {
    if (m_appendable && Append(Block(records))) {
        m_fileRecords += count;
        return;
    }
    Replace();
}

// Adds a block at the end of the file read last, when it is still that file: never through a
// link, never to a file with a second name.
bool AliasTable::Append(const std::string& block) {
    const Fd fd(open(m_file.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd || fstat(fd.get(), &st) != 0 || !SameFile(st, m_read) || st.st_nlink != 1 ||
        static_cast<std::uint64_t>(st.st_size) + block.size() > kMaxFileBytes ||
        !WriteAll(fd.get(), block) || fstat(fd.get(), &st) != 0) {
        return false;
    }
    m_read = st;
    return true;
}

// A new file with the whole table takes the table's name in one step; a link in either place is
// replaced as a name, never written through. Only the lock's holder writes, so the new file's
// name is free.
void AliasTable::Replace() {
    std::string records;
    for (const auto& [key, folder] : m_folders) {
        for (const auto& [host, alias] : folder) {
            AddRecord(records, key, host, alias);
        }
    }
    const std::string text = std::string(kHeading) + Block(m_root) + Block(records);
    const std::string fresh = m_file.string() + ".new";
    unlink(fresh.c_str());
    Fd fd(open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    struct stat st;
    if (!fd || text.size() > kMaxFileBytes || !WriteAll(fd.get(), text) ||
        fstat(fd.get(), &st) != 0 || close(fd.release()) != 0 ||
        rename(fresh.c_str(), m_file.c_str()) != 0) {
        unlink(fresh.c_str());
        return;
    }
    m_read = st;
    m_appendable = true;
    m_fileRecords = Records();
}

} // namespace kettrix::machine
