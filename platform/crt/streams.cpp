// C streams on DOS paths: the file is found on the machine, the stream is the C library's own.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/crt/crt.h"
#include "platform/crt/doserrno.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

// Resolves a DOS path and wraps the file found in a stdio stream, by one of two routes. A plain
// read gets its stream straight from the drive's store. Writing, appending and updating go through
// the machine's Open with POSIX flags worked out from the mode, and the descriptor is then given
// to fdopen. Failures return null, and machine errors pass through Result on the way.
std::FILE* dos_fopen(LPCSTR path, LPCSTR mode) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    const bool creating = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    auto& current = machine::Current();
    const auto location = current.Locate(path, creating);
    if (location.error != machine::kNoError) {
        kettrix::crt::Result(location.error);
        return nullptr;
    }
    if (location.isDirectory) {
        errno = EACCES;
        return nullptr;
    }
    const bool update = std::strchr(mode, '+') != nullptr;
    if (!creating && !update) {
        unsigned error = machine::kNoError;
        std::FILE* stream = location.store->OpenStream(location.place, &error);
        kettrix::crt::Result(error);
        return stream;
    }
    int flags = (creating || update) ? (update ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (std::strchr(mode, 'w')) {
        // Truncation has to happen in the open itself, because fdopen does not truncate even for a
        // "w" mode. "r+" reaches neither branch, so it gets O_RDWR without O_CREAT.
        flags |= O_CREAT | O_TRUNC;
    } else if (std::strchr(mode, 'a')) {
        flags |= O_CREAT | O_APPEND;
    }
    int fd = -1;
    if (const unsigned error = current.Open(location, flags, 0644, &fd)) {
        kettrix::crt::Result(error);
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, mode);
    if (!stream) {
        // A failed fdopen leaves the descriptor with the caller, so it would leak without this
        // close.
        close(fd);
    }
    return stream;
}
