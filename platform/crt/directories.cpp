// Directory functions of the run-time library on DOS paths, with DOS's per-drive current
// directories.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/crt/crt.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

namespace {

int Fail(int error) {
    errno = error;
    return -1;
}

char* CopyOut(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0 || text.size() + 1 > static_cast<std::size_t>(size)) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

machine::Location Find(LPCSTR path, bool allowMissing = false) {
    return machine::Current().Locate(path ? path : "", allowMissing);
}

int ErrnoOf(const machine::Location& location) {
    return location.error == machine::kFileNotFound ? ENOENT : ENOTDIR;
}

} // namespace

int dos_access(LPCSTR path, int mode) {
    const auto location = Find(path);
    if (location.error != machine::kNoError) {
        return Fail(ErrnoOf(location));
    }
    struct stat st;
    if (stat(location.host.c_str(), &st) != 0) {
        return Fail(ENOENT);
    }
    // Write access follows the read-only attribute, which is the owner's write permission.
    if ((mode & 2) && !location.isDirectory && (st.st_mode & S_IWUSR) == 0) {
        return Fail(EACCES);
    }
    return 0;
}

int dos_chdir(LPCSTR path) {
    const auto location = Find(path);
    if (location.error != machine::kNoError || !location.isDirectory) {
        return Fail(ENOENT);
    }
    machine::Current().setCurrentDirectory(location.path);
    return 0;
}

int dos_mkdir(LPCSTR path) {
    const auto location = Find(path, true);
    if (location.error != machine::kNoError || location.path.IsRoot()) {
        return Fail(ENOENT);
    }
    if (location.exists) {
        return Fail(EEXIST);
    }
    return mkdir(location.host.c_str(), 0755) == 0 ? 0 : -1;
}

int dos_rmdir(LPCSTR path) {
    const auto location = Find(path);
    if (location.error != machine::kNoError || !location.isDirectory || location.path.IsRoot()) {
        return Fail(ENOENT);
    }
    machine::Current().ForgetFolders();
    return rmdir(location.host.c_str()) == 0 ? 0 : -1;
}

int dos_remove(LPCSTR path) {
    const auto location = Find(path);
    if (location.error != machine::kNoError) {
        return Fail(ErrnoOf(location));
    }
    if (location.isDirectory) {
        return Fail(EACCES);
    }
    machine::Current().ForgetFolders();
    return unlink(location.host.c_str()) == 0 ? 0 : -1;
}

int dos_rename(LPCSTR oldPath, LPCSTR newPath) {
    const auto from = Find(oldPath);
    if (from.error != machine::kNoError) {
        return Fail(ErrnoOf(from));
    }
    const auto to = Find(newPath, true);
    if (to.error != machine::kNoError) {
        return Fail(ErrnoOf(to));
    }
    if (from.path.drive != to.path.drive) {
        return Fail(EXDEV);
    }
    if (to.isDirectory) {
        return Fail(EACCES);
    }
    if (to.exists) {
        return Fail(EEXIST);
    }
    machine::Current().ForgetFolders();
    if (renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, to.host.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
    // A file system without the no-replace rename: a second hard link is just as exclusive.
    if (link(from.host.c_str(), to.host.c_str()) != 0) {
        return -1;
    }
    return unlink(from.host.c_str()) == 0 ? 0 : -1;
}

int dos_commitdir(LPCSTR path) {
    const auto location = Find(path);
    if (location.error != machine::kNoError || !location.isDirectory) {
        return Fail(ENOENT);
    }
    const int fd = open(location.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const int result = fsync(fd);
    close(fd);
    return result;
}

char* dos_getcwd(char* buffer, int size) {
    return dos_getdcwd(0, buffer, size);
}

char* dos_getdcwd(int drive, char* buffer, int size) {
    auto& current = machine::Current();
    const int index = drive == 0 ? current.currentDrive() : drive - 1;
    if (index < 0 || index >= 26 || !current.drive(index)) {
        errno = EACCES;
        return nullptr;
    }
    return CopyOut(current.currentDirectory(index).ToString(), buffer, size);
}

int dos_getdrive() {
    return machine::Current().currentDrive() + 1;
}

int dos_chdrive(int drive) {
    auto& current = machine::Current();
    if (drive < 1 || drive > 26 || !current.drive(drive - 1)) {
        return -1;
    }
    current.setCurrentDrive(drive - 1);
    return 0;
}

char* dos_fullpath(char* buffer, LPCSTR path, int size) {
    const auto parsed = machine::Current().Parse(path ? path : "");
    if (!parsed) {
        errno = ENOENT;
        return nullptr;
    }
    return CopyOut(parsed->ToString(), buffer, size);
}
