// Reading and setting the DOS attribute byte of a file or directory.
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

// Reads and changes DOS attributes by resolving the path first and passing the resulting location
// to the machine. Both functions return the lookup's error unchanged, and a null path is looked up
// as an empty one. *attrib is written only on success.
unsigned dos_getfileattr(LPCSTR path, unsigned* attrib) {
    auto& current = machine::Current();
    const auto location = current.Locate(path ? path : "");
    if (location.error != machine::kNoError) {
        return location.error;
    }
    machine::EntryDetails details;
    if (const unsigned error = current.Details(location, &details)) {
        return error;
    }
    *attrib = details.attrib;
    return machine::kNoError;
}

unsigned dos_setfileattr(LPCSTR path, unsigned attrib) {
    auto& current = machine::Current();
    const auto location = current.Locate(path ? path : "");
    if (location.error != machine::kNoError) {
        return location.error;
    }
    // Tested before the path and the bits, so a read-only store answers write-protect even for its
    // root.
    if (location.store && location.store->ReadOnly()) {
        return machine::kWriteProtect;
    }
    // The directory and volume bits say what an entry is, so a request to set either is refused.
    if (location.path.IsRoot() || (attrib & (_A_SUBDIR | _A_VOLID)) != 0) {
        return machine::kAccessDenied;
    }
    return current.SetAttributes(location, attrib);
}
