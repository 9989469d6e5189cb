// C streams on DOS paths: the file is found on the machine, the stream is the C library's own.
#include <cerrno>
#include <cstring>

#include "platform/crt/crt.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

std::FILE* dos_fopen(LPCSTR path, LPCSTR mode) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    const bool creating = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    const auto location = machine::Current().Locate(path, creating);
    if (location.error != machine::kNoError) {
        errno = location.error == machine::kFileNotFound ? ENOENT : ENOTDIR;
        return nullptr;
    }
    if (location.isDirectory) {
        errno = EACCES;
        return nullptr;
    }
    return std::fopen(location.host.c_str(), mode);
}
