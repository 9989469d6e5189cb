// Mapping a DOS path once and reading the whole file with a single read.
#include "platform/kernel/wholefile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine/machine.h"

namespace kettrix::kernel {

std::optional<HostFile> HostFileForReading(LPCSTR dosPath) {
    const auto location = machine::Current().Locate(dosPath ? dosPath : "");
    if (location.error != machine::kNoError || !location.exists || location.isDirectory) {
        return std::nullopt;
    }
    return HostFile{location.store, location.place};
}

bool ReadWholeHostFile(const HostFile& file, std::vector<BYTE>& bytes) {
    int fd = -1;
    if (!file.store || file.store->Open(file.place, O_RDONLY, 0, &fd) != machine::kNoError) {
        return false;
    }
    struct stat st;
    bool bRead = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (bRead) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (bRead && done < bytes.size()) {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            bRead = got > 0;
            done += got > 0 ? static_cast<std::size_t>(got) : 0;
        }
    }
    close(fd);
    return bRead;
}

} // namespace kettrix::kernel
