// A small tmpfs of its own over a folder of a test machine, where the machine allows it: a full or
// read-only disk under the program's folders.
#pragma once

#include <filesystem>
#include <sys/mount.h>

namespace kettrix::testing {

class Mount {
public:
    Mount(const std::filesystem::path& folder, const char* options, unsigned long flags = 0)
        : m_folder(folder) {
        m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", flags, options) == 0;
    }
    ~Mount() {
        if (m_mounted) {
            umount2(m_folder.c_str(), MNT_DETACH);
        }
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool mounted() const { return m_mounted; }

private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
};

} // namespace kettrix::testing
