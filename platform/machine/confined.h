// Host access below a drive's root through directory handles, never through a path that a
// rename or a planted link could lead elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace kettrix::machine {

// An owned file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

// The name under which a path below an open folder reaches that folder's entry without
// resolving anything above it: /proc/self/fd/N/name. The last name is not followed by the l*
// calls, so a link swapped in there is met as a link.
std::string ThroughHandle(int folderFd, const std::string& name);

// The extended attribute `attribute` of the entry `name` of an open folder, links not followed:
// its length, or -1 with errno set. One call relative to the handle where the kernel offers
// it, else through ThroughHandle.
long ReadAttributeAt(int folderFd, const char* name, const char* attribute, char* value,
                     std::size_t size);

// Whether a folder opened below another may lie on another mount. Staying, a mount point is
// refused with EXDEV, and a kernel that cannot refuse it gives ENOSYS.
enum class Mounts { Cross, Stay };

// The subfolder `name` of an open folder, entered as ConfinedRoot::OpenFolder enters each name
// (no link followed, nothing above the folder reached), so that a walk opens each folder through
// its parent's handle instead of resolving its path from the root again. errno is set when the
// result is invalid.
Fd OpenSubfolder(int folderFd, const char* name, int flags = O_PATH, Mounts mounts = Mounts::Cross);

// A drive's root and the folders below it, each reached without following any link. Outside a
// run no handle stays open between calls; during a run the root's handle, opened at the run's
// first access, serves every access of the run (what it leads to was checked when it was
// opened, and nothing below it is reached through a link).
class ConfinedRoot {
public:
    // An invalid root when the folder does not exist.
    explicit ConfinedRoot(const std::filesystem::path& folder);

    bool valid() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }

    // Opens the folder at `real` (host names from the root), refusing every link on the way;
    // flags O_PATH for a handle to work relative to, O_RDONLY to read the folder. errno is set
    // when the result is invalid.
    Fd OpenFolder(const std::vector<std::string>& real, int flags = O_PATH,
                  Mounts mounts = Mounts::Cross) const;

    // Where the link `name` in folder `real` leads, followed as far as it stays below the root:
    // host names from the root without links. No value for a link that leaves the drive,
    // dangles or loops.
    std::optional<std::vector<std::string>> ResolveLink(const std::vector<std::string>& real,
                                                        const std::string& name) const;

private:
    Fd OpenRoot() const;
    // The root to work from: the run's held handle, or one opened for this access alone.
    std::shared_ptr<const Fd> Root() const;

    std::filesystem::path m_path;    // canonical
    std::filesystem::path m_spelled; // as configured, for links written with that spelling
    mutable std::mutex m_heldMutex;
    mutable std::shared_ptr<const Fd> m_held;
    mutable std::uint64_t m_heldRun = 0;
};

} // namespace kettrix::machine
