// Handle-relative host access below a drive's root.
#include "platform/machine/confined.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string_view>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/machine/store.h"

namespace kettrix::machine {
namespace fs = std::filesystem;

namespace {

// Opens host folders by descriptor instead of by path. Root() gives a handle on the canonical
// root, OpenFolder goes down from it by a list of host names, and OpenSubfolder takes one step
// from a folder already open. None of them follows a link: ResolveLink reads links as text, walks
// their parts itself and returns names that OpenFolder can take. openat2 enforces this in one
// call; where the kernel answers ENOSYS, plain openat goes name by name instead.
constexpr int kMaxLinkHops = 40; // as the Linux kernel allows

// The handle-relative xattr call of Linux 6.13, numbered alike on every architecture but alpha;
// older C libraries do not name it yet.
#if defined(SYS_getxattrat)
constexpr long kGetXattrAt = SYS_getxattrat;
#elif defined(__linux__) && !defined(__alpha__)
constexpr long kGetXattrAt = 464;
#else
// Makes ReadAttributeAt start with its flag set, so that the call is never tried.
constexpr long kGetXattrAt = -1;
#endif

// Its argument block, as the kernel's ABI lays it out.
struct XattrArgs {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

std::deque<std::string> Split(const fs::path& path) {
    std::deque<std::string> parts;
    for (const fs::path& part : path) {
        if (!part.empty() && part != "/") {
            parts.push_back(part.string());
        }
    }
    return parts;
}

// The names of `path` below `root`, when it lies there.
std::optional<std::deque<std::string>> Below(const fs::path& root, const fs::path& path) {
    if (root.empty()) {
        return std::nullopt;
    }
    // Works on the text alone. With root /srv/c, the path /srv/c/x gives x, /srv/c itself gives
    // "." and so an empty list, and /srv/d gives ../d, which lies outside.
    const fs::path inside = path.lexically_normal().lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") {
        return std::nullopt;
    }
    return inside == "." ? std::deque<std::string>{} : Split(inside);
}

std::optional<std::string> ReadLink(int folderFd, const std::string& name) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = readlinkat(folderFd, name.c_str(), target.data(), target.size());
        if (length < 0) {
            return std::nullopt;
        }
        // readlinkat cuts a long target without an error, so a full buffer may hold only part of
        // it: a target of 256 bytes is read again into 512.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// openat2 below `folderFd`, no link followed: the descriptor, or -1 with errno set.
long OpenBeneath(int folderFd, const char* path, int flags, Mounts mounts) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    // NO_SYMLINKS covers every part of the path, where O_NOFOLLOW alone would guard only the last.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS |
                  (mounts == Mounts::Stay ? RESOLVE_NO_XDEV : 0);
    return syscall(SYS_openat2, folderFd, path, &how, sizeof how);
}

} // namespace

Fd::~Fd() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

Fd& Fd::operator=(Fd&& other) noexcept {
    // Without this test a self-assignment would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

std::string ThroughHandle(int folderFd, const std::string& name) {
    return "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
}

long ReadAttributeAt(int folderFd, const char* name, const char* attribute, char* value,
                     std::size_t size) {
    // Once the kernel (or a sandbox's filter) has refused the call, the path through /proc
    // serves every read.
    static std::atomic<bool> s_atMissing{kGetXattrAt < 0};
    if (!s_atMissing.load(std::memory_order_relaxed)) {
        XattrArgs args{reinterpret_cast<std::uintptr_t>(value), static_cast<std::uint32_t>(size),
                       0};
        const long length = syscall(kGetXattrAt, folderFd, name, AT_SYMLINK_NOFOLLOW, attribute,
                                    &args, sizeof args);
        // Other errors, such as ENODATA for an entry without the attribute, are the answer itself
        // and go back with errno as it is.
        if (length >= 0 || (errno != ENOSYS && errno != EPERM)) {
            return length;
        }
        s_atMissing.store(true, std::memory_order_relaxed);
    }
    return lgetxattr(ThroughHandle(folderFd, name).c_str(), attribute, value, size);
}

Fd OpenSubfolder(int folderFd, const char* name, int flags, Mounts mounts) {
    const std::string_view one = name;
    if (one.empty() || one == "." || one == ".." || one.find('/') != std::string_view::npos) {
        errno = EINVAL; // one name of the folder itself, never a way out of it
        return Fd();
    }
    const int openFlags = flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const long fd = OpenBeneath(folderFd, name, openFlags, mounts);
    // Staying on the mount has no fallback: openat cannot refuse a mount point, so ENOSYS goes to
    // the caller.
    if (fd >= 0 || errno != ENOSYS || mounts == Mounts::Stay) {
        return Fd(static_cast<int>(fd));
    }
    return Fd(openat(folderFd, name, openFlags)); // one name, and that no link
}

// Keeps both spellings: for /data/c, a link to /mnt/c, m_spelled is /data/c and m_path is /mnt/c.
// m_path stays empty when the folder cannot be resolved or is no directory, which is what valid()
// tests.
ConfinedRoot::ConfinedRoot(const fs::path& folder) : m_spelled(folder.lexically_normal()) {
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (!ec && fs::is_directory(root, ec)) {
        m_path = root;
    }
}

Fd ConfinedRoot::OpenRoot() const {
    if (m_path.empty()) {
        errno = ENOENT;
        return Fd();
    }
    // The canonical path has no links: meeting one means the root was swapped meanwhile.
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long fd = syscall(SYS_openat2, AT_FDCWD, m_path.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) {
        return Fd(static_cast<int>(fd));
    }
    Fd folder(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const fs::path& part : m_path.relative_path()) {
        if (!folder) {
            break;
        }
        // The child is opened before the assignment closes its parent's handle.
        folder =
            Fd(openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

// The lock is held while the root is opened, so that threads of one run share one handle. The
// shared pointer keeps a handle open for a caller still using it when m_held is replaced. A root
// that failed to open is not held, so the next access tries again.
std::shared_ptr<const Fd> ConfinedRoot::Root() const {
    const std::uint64_t run = RunScope::Current();
    std::lock_guard lock(m_heldMutex);
    if (run != 0 && run == m_heldRun) {
        return m_held; // held only when it opened
    }
    auto root = std::make_shared<const Fd>(OpenRoot());
    const bool hold = run != 0 && *root;
    m_held = hold ? root : nullptr;
    m_heldRun = hold ? run : 0;
    return root;
}

Fd ConfinedRoot::OpenFolder(const std::vector<std::string>& real, int flags, Mounts mounts) const {
    const auto held = Root();
    const Fd& root = *held;
    const int openFlags = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    if (!root) {
        return Fd();
    }
    if (real.empty()) {
        // Opened anew rather than lent out: the caller owns and closes its Fd, and may ask for
        // O_RDONLY where the root's handle is O_PATH.
        return Fd(openat(root.get(), ".", flags | openFlags));
    }
    std::string joined;
    for (const std::string& name : real) {
        joined += (joined.empty() ? "" : "/") + name;
    }
    const long fd = OpenBeneath(root.get(), joined.c_str(), flags | openFlags, mounts);
    if (fd >= 0 || errno != ENOSYS || mounts == Mounts::Stay) {
        return Fd(static_cast<int>(fd));
    }
    // Without openat2: one name at a time, none of them a link.
    Fd folder;
    int at = root.get();
    for (std::size_t i = 0; i < real.size(); ++i) {
        const bool last = i + 1 == real.size();
        // For a/b/c, a and b are opened with O_PATH, which needs no right to read them, and only c
        // with the caller's flags.
        Fd next(openat(at, real[i].c_str(), (last ? flags : O_PATH) | openFlags));
        if (!next) {
            return Fd();
        }
        folder = std::move(next);
        // The move has just closed the folder whose number this held.
        at = folder.get();
    }
    return folder;
}

std::optional<std::vector<std::string>>
ConfinedRoot::ResolveLink(const std::vector<std::string>& real, const std::string& name) const {
    // Holds the names already found to be no links, while `pending` holds those still to walk. For
    // a link in WINDOWS to ../SHARED/F, the ".." takes WINDOWS off again, and the result is
    // SHARED, F.
    std::vector<std::string> resolved = real;
    std::deque<std::string> pending{name};
    int hops = 0;
    while (!pending.empty()) {
        const std::string part = std::move(pending.front());
        pending.pop_front();
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (resolved.empty()) {
                return std::nullopt; // above the root
            }
            resolved.pop_back();
            continue;
        }
        const Fd folder = OpenFolder(resolved);
        struct stat st;
        if (!folder || fstatat(folder.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!pending.empty() && !S_ISDIR(st.st_mode)) {
                return std::nullopt;
            }
            resolved.push_back(part);
            continue;
        }
        const auto target = ReadLink(folder.get(), part);
        // Ends a loop of links, which would never empty `pending`: the 41st link gives up.
        if (!target || ++hops > kMaxLinkHops) {
            return std::nullopt;
        }
        std::deque<std::string> parts;
        if (fs::path(*target).is_absolute()) {
            auto inside = Below(m_path, *target);
            if (!inside) {
                inside = Below(m_spelled, *target);
            }
            if (!inside) {
                return std::nullopt;
            }
            resolved.clear();
            parts = std::move(*inside);
        } else {
            parts = Split(*target);
        }
        // The target's parts come before the names still waiting: a link to b/c met with d pending
        // leaves b, c, d.
        pending.insert(pending.begin(), parts.begin(), parts.end());
    }
    return resolved;
}

} // namespace kettrix::machine
