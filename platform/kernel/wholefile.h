// Module files for work spread over threads: the DOS path is mapped on the thread that owns the
// machine, and the bytes are read on any thread without touching the platform's state.
#pragma once

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/machine/store.h"

namespace kettrix::kernel {

// A file found on the machine: its drive's store and its place there, valid on any thread.
struct HostFile {
    machine::DriveStore* store = nullptr;
    machine::StorePlace place;
};

// The file behind a DOS path that names an existing file; no value otherwise.
std::optional<HostFile> HostFileForReading(LPCSTR dosPath);

// The file opened for reading in parts, on any thread; nullptr when it cannot be opened, with the
// DOS error in *error (kFileNotFound, kAccessDenied, kReadFault, ...).
std::FILE* OpenHostFileStream(const HostFile& file, unsigned* error);

} // namespace kettrix::kernel
