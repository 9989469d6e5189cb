// Low-level files on DOS paths: the handle is the host's file descriptor.
#include "platform/crt/lowio.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/base/failures.h"
#include "platform/crt/doserrno.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

namespace {

// DOS's run time tries ten times a second apart; a shorter pace keeps a waiting writer brisk.
constexpr int kLockTries = 30;
constexpr auto kLockPause = std::chrono::milliseconds(100);

} // namespace

// The path is resolved first and opened second, so a failed lookup never reaches the host's open.
// Without _O_RDWR the handle is read-only, whatever else oflag holds.
int dos_open(LPCSTR path, int oflag, int pmode) {
    const bool creating = (oflag & _O_CREAT) != 0;
    auto& current = machine::Current();
    const auto location = current.Locate(path ? path : "", creating);
    if (location.error != machine::kNoError) {
        return kettrix::crt::Result(location.error);
    }
    if (location.isDirectory) {
        // An exclusive create finds the name already taken; for other opens a directory is simply
        // not a file that can be opened.
        errno = creating && (oflag & _O_EXCL) ? EEXIST : EACCES;
        return -1;
    }
    int flags = (oflag & _O_RDWR) ? O_RDWR : O_RDONLY;
    flags |= creating ? O_CREAT : 0;
    // _O_EXCL counts only together with _O_CREAT, since POSIX leaves O_EXCL without O_CREAT
    // undefined.
    flags |= (creating && (oflag & _O_EXCL)) ? O_EXCL : 0;
    flags |= (oflag & _O_TRUNC) ? O_TRUNC : 0;
    const mode_t mode = (pmode & _S_IWRITE) ? 0644 : 0444;
    int fd = -1;
    if (const unsigned error = current.Open(location, flags, mode, &fd)) {
        return kettrix::crt::Result(error);
    }
    return fd;
}

int dos_read(int handle, void* buffer, unsigned count) {
    if (kettrix::base::failures::TakeReadFailure()) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::read(handle, buffer, count));
}

int dos_write(int handle, const void* buffer, unsigned count) {
    // An imposed failure looks like a full disk: 0 bytes written with ENOSPC, not -1, so callers
    // must compare the result with the count they asked for.
    if (kettrix::base::failures::TakeWriteFailure()) {
        errno = ENOSPC;
        return 0;
    }
    return static_cast<int>(::write(handle, buffer, count));
}

int dos_close(int handle) {
    return ::close(handle);
}

long dos_filelength(int handle) {
    struct stat st;
    return fstat(handle, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

int dos_commit(int handle) {
    return ::fsync(handle);
}

int dos_locking(int handle, int mode, long count) {
    const off_t start = ::lseek(handle, 0, SEEK_CUR);
    // A count of 0 must be refused because a flock length of 0 means "to the end of the file,
    // however far it grows". A handle that cannot seek also ends here, with EINVAL replacing
    // lseek's errno.
    if (start < 0 || count <= 0 || mode < _LK_UNLCK || mode > _LK_NBLCK) {
        errno = EINVAL;
        return -1;
    }
    // Open-file-description locks belong to the handle: they end with it or with the process,
    // so a killed holder never leaves the region locked.
    struct flock lock {};
    // The empty braces above leave l_pid at 0, which Linux demands for open-file-description
    // locks.
    lock.l_type = mode == _LK_UNLCK ? F_UNLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = count;
    // An imposed failure spares unlocking, so a region already held can still be released.
    if (const int error = kettrix::base::failures::LockFailure(); error && mode != _LK_UNLCK) {
        errno = error;
        return -1;
    }
    for (int nTry = 1;; ++nTry) {
        if (::fcntl(handle, F_OFD_SETLK, &lock) == 0) {
            return 0;
        }
        // Only a region held elsewhere is worth another try, and only for _LK_LOCK. The 30 tries
        // have 29 pauses of 100 ms between them, so the wait ends after about 2.9 seconds.
        if ((errno != EAGAIN && errno != EACCES) || mode != _LK_LOCK || nTry == kLockTries) {
            errno = (errno == EAGAIN) ? EACCES : errno;
            return -1;
        }
        std::this_thread::sleep_for(kLockPause);
    }
}
