// The emulated PC and the mapping of its DOS paths to host files.
#include "platform/machine/machine.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "platform/machine/hostdir.h"

namespace kettrix::machine {
namespace fs = std::filesystem;

namespace {

std::unique_ptr<Machine> g_machine;

bool IsWithin(const fs::path& root, const fs::path& path) {
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (p == path.end() || *r != *p) {
            return false;
        }
    }
    return true;
}

} // namespace

Machine::Machine(MachineConfig config) : m_config(std::move(config)) {
    for (std::size_t i = 0; i < m_roots.size(); ++i) {
        m_currentDirs[i] = DosPath{static_cast<int>(i), {}};
        if (const auto& drive = m_config.drives[i]) {
            std::error_code ec;
            const fs::path root = fs::canonical(drive->host, ec);
            if (!ec && fs::is_directory(root, ec)) {
                m_roots[i] = root;
            }
        }
    }
    if (auto program = Parse(m_config.program)) {
        m_currentDrive = program->drive;
    }
}

const std::optional<DriveConfig>& Machine::drive(int index) const {
    static const std::optional<DriveConfig> none;
    return (index >= 0 && index < 26) ? m_config.drives[static_cast<std::size_t>(index)] : none;
}

std::optional<fs::path> Machine::DriveRoot(int drive) const {
    return (drive >= 0 && drive < 26) ? m_roots[static_cast<std::size_t>(drive)] : std::nullopt;
}

std::optional<DosPath> Machine::Parse(std::string_view text) const {
    return ParseDosPath(text, m_currentDrive, m_currentDirs);
}

bool Machine::MayFollow(int drive, const fs::path& linkTarget,
                        const std::vector<fs::path>& visited) const {
    const auto root = DriveRoot(drive);
    if (!root || !IsWithin(*root, linkTarget)) {
        return false;
    }
    return std::none_of(visited.begin(), visited.end(),
                        [&](const fs::path& passed) { return IsWithin(linkTarget, passed); });
}

Location Machine::Locate(std::string_view text, bool allowMissing) const {
    const auto path = Parse(text);
    if (!path) {
        return Location{kPathNotFound, {}, false, false, {}, {}};
    }
    return Locate(*path, allowMissing);
}

Location Machine::Locate(const DosPath& path, bool allowMissing) const {
    Location location{kNoError, {}, false, false, path, {}};
    if (!drive(path.drive)) {
        location.error = kInvalidDrive;
        return location;
    }
    const auto root = DriveRoot(path.drive);
    if (!root) {
        location.error = kPathNotFound;
        return location;
    }
    if (allowMissing) {
        ForgetFolders();
    }
    fs::path folder = *root;
    std::vector<fs::path> visited{folder};
    std::size_t first = 0;
    struct stat folderStat;
    bool haveFolderStat = false;
    const std::string parentKey = path.names.size() > 1 ? path.Parent().ToString() : std::string();
    if (const KnownFolder* known =
            parentKey.empty() ? nullptr : FindKnownFolder(parentKey, &folderStat)) {
        haveFolderStat = true;
        folder = known->host;
        visited = known->chain;
        first = path.names.size() - 1;
    }
    for (std::size_t i = first; i < path.names.size(); ++i) {
        const bool last = i + 1 == path.names.size();
        const std::string& name = path.names[i];
        fs::path host = folder / name;
        struct stat st;
        bool isLink = false;
        bool haveStat = false; // st describes host itself (not a link to it)
        if (lstat(host.c_str(), &st) == 0) {
            isLink = S_ISLNK(st.st_mode);
            haveStat = !isLink;
        } else {
            const auto listing =
                HostDirectory::Cached(folder, haveFolderStat ? &folderStat : nullptr);
            const HostEntry* entry = listing ? listing->Find(name) : nullptr;
            if (!entry) {
                if (last && allowMissing) {
                    location.host = host;
                    location.chain = visited;
                    return location;
                }
                location.error = last ? kFileNotFound : kPathNotFound;
                return location;
            }
            host = folder / entry->hostName;
            isLink = entry->isSymlink;
        }
        if (isLink) {
            std::error_code ec;
            const fs::path target = fs::canonical(host, ec);
            if (ec || !MayFollow(path.drive, target, visited)) {
                location.error = last ? kFileNotFound : kPathNotFound;
                return location;
            }
            host = target;
        }
        if ((!haveStat && stat(host.c_str(), &st) != 0) ||
            (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))) {
            location.error = last ? kFileNotFound : kPathNotFound;
            return location;
        }
        if (!last) {
            if (!S_ISDIR(st.st_mode)) {
                location.error = kPathNotFound;
                return location;
            }
            folder = host;
            visited.push_back(host);
            folderStat = st;
            haveFolderStat = true;
            if (i + 2 == path.names.size()) {
                RememberFolder(parentKey, folder, visited, st);
            }
            continue;
        }
        location.chain = visited;
        if (S_ISDIR(st.st_mode)) {
            location.chain.push_back(host);
        }
        location.host = host;
        location.exists = true;
        location.isDirectory = S_ISDIR(st.st_mode);
        return location;
    }
    location.host = folder;
    location.exists = true;
    location.isDirectory = true;
    location.chain = visited;
    return location;
}

const Machine::KnownFolder* Machine::FindKnownFolder(const std::string& dosPath,
                                                     struct stat* st) const {
    const auto it = m_knownFolders.find(dosPath);
    if (it == m_knownFolders.end()) {
        return nullptr;
    }
    if (stat(it->second.host.c_str(), st) != 0 || !S_ISDIR(st->st_mode) ||
        st->st_dev != it->second.device || st->st_ino != it->second.inode) {
        m_knownFolders.erase(it);
        return nullptr;
    }
    return &it->second;
}

void Machine::RememberFolder(const std::string& dosPath, const fs::path& host,
                             const std::vector<fs::path>& chain, const struct stat& st) const {
    constexpr std::size_t kLimit = 4096;
    if (m_knownFolders.size() >= kLimit) {
        m_knownFolders.clear();
    }
    m_knownFolders[dosPath] = KnownFolder{host, chain, st.st_dev, st.st_ino};
}

Machine& Current() {
    if (!g_machine) {
        try {
            Boot(DefaultPrefix());
        } catch (const MachineError& e) {
            std::fprintf(stderr, "kettrix: %s\n", e.what());
            g_machine = std::make_unique<Machine>(MachineConfig{});
        }
    }
    return *g_machine;
}

void Boot(const fs::path& prefix) {
    Boot(LoadMachineConfig(fs::absolute(prefix)));
}

void Boot(MachineConfig config) {
    g_machine = std::make_unique<Machine>(std::move(config));
}

} // namespace kettrix::machine
