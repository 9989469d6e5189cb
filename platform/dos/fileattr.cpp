// Reading and setting the DOS attribute byte of a file or directory.
#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/machine/hostdir.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

unsigned dos_getfileattr(LPCSTR path, unsigned* attrib) {
    const auto location = machine::Current().Locate(path ? path : "");
    if (location.error != machine::kNoError) {
        return location.error;
    }
    struct stat st;
    if (stat(location.host.c_str(), &st) != 0) {
        return machine::kFileNotFound;
    }
    const std::string hostName = location.path.IsRoot() ? "" : location.host.filename().string();
    *attrib = machine::ReadDosAttributes(location.host, S_ISDIR(st.st_mode), st.st_mode, hostName);
    return machine::kNoError;
}

unsigned dos_setfileattr(LPCSTR path, unsigned attrib) {
    const auto location = machine::Current().Locate(path ? path : "");
    if (location.error != machine::kNoError) {
        return location.error;
    }
    if (location.path.IsRoot() || (attrib & (_A_SUBDIR | _A_VOLID)) != 0) {
        return machine::kAccessDenied;
    }
    return machine::WriteDosAttributes(location.host, attrib) ? machine::kNoError
                                                              : machine::kAccessDenied;
}
