// Low-level files on DOS paths: the handle is the host's file descriptor.
#include "platform/crt/lowio.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/crt/doserrno.h"
#include "platform/crt/failures.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

int dos_open(LPCSTR path, int oflag, int pmode) {
    const bool creating = (oflag & _O_CREAT) != 0;
    auto& current = machine::Current();
    const auto location = current.Locate(path ? path : "", creating);
    if (location.error != machine::kNoError) {
        return kettrix::crt::Result(location.error);
    }
    if (location.isDirectory) {
        errno = EACCES;
        return -1;
    }
    int flags = (oflag & _O_RDWR) ? O_RDWR : O_RDONLY;
    flags |= creating ? O_CREAT : 0;
    flags |= (oflag & _O_TRUNC) ? O_TRUNC : 0;
    const mode_t mode = (pmode & _S_IWRITE) ? 0644 : 0444;
    int fd = -1;
    if (const unsigned error = current.Open(location, flags, mode, &fd)) {
        return kettrix::crt::Result(error);
    }
    return fd;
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
