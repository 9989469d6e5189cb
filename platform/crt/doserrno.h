// The C run time's errno for a DOS error of the machine.
#pragma once

#include <cerrno>

#include "platform/machine/dospath.h"

namespace kettrix::crt {

inline int ErrnoOf(unsigned dosError) {
    switch (dosError) {
    case machine::kFileNotFound:
        return ENOENT;
    case machine::kPathNotFound:
    case machine::kInvalidDrive:
        return ENOTDIR;
    case machine::kWriteProtect:
        return EROFS;
    case machine::kReadFault:
        return EIO;
    case machine::kFileExists:
        return EEXIST;
    case machine::kDiskFull:
        return ENOSPC;
    case machine::kIsLink:
        return ELOOP;
    default:
        return EACCES;
    }
}

// Sets errno for a failed call and returns -1; 0 for kNoError.
inline int Result(unsigned dosError) {
    if (dosError == machine::kNoError) {
        return 0;
    }
    errno = ErrnoOf(dosError);
    return -1;
}

} // namespace kettrix::crt
