// Low-level files on DOS paths: the handle is the host's file descriptor.
#include "platform/crt/lowio.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/crt/failures.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

int dos_open(LPCSTR path, int oflag, int pmode) {
    const bool creating = (oflag & _O_CREAT) != 0;
    const auto location = machine::Current().Locate(path ? path : "", creating);
    if (location.error != machine::kNoError) {
        errno = location.error == machine::kFileNotFound ? ENOENT : ENOTDIR;
        return -1;
    }
    if (location.isDirectory) {
        errno = EACCES;
        return -1;
    }
    int flags = O_CLOEXEC | ((oflag & _O_RDWR) ? O_RDWR : O_RDONLY);
    flags |= creating ? O_CREAT : 0;
    flags |= (oflag & _O_TRUNC) ? O_TRUNC : 0;
    // A read-only file stays closed to writing whoever runs the program, as on DOS.
    struct stat st;
    if ((flags & O_RDWR) && location.exists && stat(location.host.c_str(), &st) == 0 &&
        (st.st_mode & S_IWUSR) == 0) {
        errno = EACCES;
        return -1;
    }
    const mode_t mode = (pmode & _S_IWRITE) ? 0644 : 0444;
    return ::open(location.host.c_str(), flags, mode);
}

int dos_read(int handle, void* buffer, unsigned count) {
    if (kettrix::crt::failures::TakeReadFailure()) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::read(handle, buffer, count));
}

int dos_write(int handle, const void* buffer, unsigned count) {
    if (kettrix::crt::failures::TakeWriteFailure()) {
        errno = ENOSPC;
        return 0;
    }
    return static_cast<int>(::write(handle, buffer, count));
}

int dos_close(int handle) {
    return ::close(handle);
}
