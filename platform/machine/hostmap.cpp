// From host files to DOS paths, for tools that are handed a host path.
#include <algorithm>
#include <system_error>

#include "platform/machine/folderstore.h"
#include "platform/machine/machine.h"

namespace kettrix::machine {
namespace fs = std::filesystem;

// Translates a host file into the DOS path that names it on the current machine. DosPathOfHostFile
// looks for a drive whose root holds the file and, when allowed, calls MountHostFolder to put the
// file's folder on a free letter, tried from Z down to A. It then walks the drive's listings from
// the root to collect DOS names.
std::optional<int> Machine::MountHostFolder(const fs::path& folder) {
    auto store = std::make_unique<FolderStore>(folder);
    if (!store->valid()) {
        return std::nullopt;
    }
    for (int drive = 25; drive >= 0; --drive) {
        const auto index = static_cast<std::size_t>(drive);
        if (!m_config.drives[index]) {
            m_config.drives[index] = DriveConfig{DriveKind::Removable, store->root()};
            m_roots[index] = store->root();
            m_stores[index] = std::move(store);
            return drive;
        }
    }
    return std::nullopt;
}

std::optional<std::string> DosPathOfHostFile(const fs::path& hostFile, bool mountOutside) {
    std::error_code ec;
    const fs::path file = fs::canonical(hostFile, ec);
    if (ec) {
        return std::nullopt;
    }
    Machine& current = Current();
    std::optional<int> drive;
    fs::path relative;
    for (int i = 0; i < 26 && !drive; ++i) {
        if (const auto root = current.DriveRoot(i)) {
            const fs::path inside = file.lexically_relative(*root);
            // A path starting with ".." lies outside this root, an empty one has no relation to
            // it, and "." is the root itself, which has no name to return.
            if (!inside.empty() && *inside.begin() != ".." && inside != ".") {
                drive = i;
                relative = inside;
            }
        }
    }
    if (!drive && mountOutside) {
        drive = current.MountHostFolder(file.parent_path());
        relative = file.filename();
    }
    if (!drive) {
        return std::nullopt;
    }
    DosPath path{*drive, {}};
    DriveStore* store = current.Store(*drive);
    // Each listing is found by the DOS names gathered so far, so the parts must be taken in order;
    // a part the drive does not list ends the search without a path.
    for (const fs::path& part : relative) {
        const auto listing = store->List(path.names);
        if (!listing) {
            return std::nullopt;
        }
        const auto& entries = listing->entries();
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const StoreEntry& e) {
            return e.hostName() == part.string();
        });
        if (entry == entries.end()) {
            return std::nullopt;
        }
        path.names.emplace_back(entry->dosName);
    }
    return path.ToString();
}

} // namespace kettrix::machine
