// Mapping a DOS path once and reading the whole file with a single read.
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

unsigned ReadWholeHostFile(const HostFile& file, std::vector<BYTE>& bytes) {
    return file.store ? file.store->ReadAll(file.place, bytes) : machine::kFileNotFound;
}

} // namespace kettrix::kernel
