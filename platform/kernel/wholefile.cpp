// Mapping a DOS path once, and opening the file it names.
#include "platform/kernel/wholefile.h"

#include "platform/machine/machine.h"

namespace kettrix::kernel {

std::optional<HostFile> HostFileForReading(LPCSTR dosPath) {
    const auto location = machine::Current().Locate(dosPath ? dosPath : "");
    if (location.error != machine::kNoError || !location.exists || location.isDirectory) {
        return std::nullopt;
    }
    return HostFile{location.store, location.place};
}

std::FILE* OpenHostFileStream(const HostFile& file, unsigned* error) {
    *error = machine::kFileNotFound;
    return file.store ? file.store->OpenStream(file.place, error) : nullptr;
}

} // namespace kettrix::kernel
