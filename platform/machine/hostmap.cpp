// From host files to DOS paths, for tools that are handed a host path.
#include <algorithm>
#include <system_error>

#include "platform/machine/hostdir.h"
#include "platform/machine/machine.h"

namespace kettrix::machine {
namespace fs = std::filesystem;

std::optional<int> Machine::MountHostFolder(const fs::path& folder) {
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(root, ec)) {
        return std::nullopt;
    }
    for (int drive = 25; drive >= 0; --drive) {
        auto& slot = m_config.drives[static_cast<std::size_t>(drive)];
        if (!slot) {
            slot = DriveConfig{DriveKind::Removable, root};
            m_roots[static_cast<std::size_t>(drive)] = root;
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
    fs::path folder = *current.DriveRoot(*drive);
    for (const fs::path& part : relative) {
        const auto listing = HostDirectory::Cached(folder);
        if (!listing) {
            return std::nullopt;
        }
        const auto& entries = listing->entries();
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const HostEntry& e) {
            return e.hostName == part.string();
        });
        if (entry == entries.end()) {
            return std::nullopt;
        }
        path.names.push_back(entry->dosName);
        folder /= part;
    }
    return path.ToString();
}

} // namespace kettrix::machine
