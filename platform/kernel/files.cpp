// OpenFile and the _l* file functions on DOS paths, over host file descriptors.
#include "platform/kernel/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/kernel/files_control.h"
#include "platform/kernel/system.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

namespace {

// DOS hands out handles above the five standard ones.
constexpr HFILE kFirstHandle = 5;

// Maps a handle to a host descriptor by position: handle 5 is slot 0, handle 7 is slot 2. A closed
// slot holds -1 and stays in place, since erasing it would renumber the handles after it.
std::vector<int>& Descriptors() {
    static std::vector<int> descriptors;
    return descriptors;
}

// Means that no failure is planned. TakeFailure does not count this value down.
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();
std::size_t g_readsLeft = kNever;
std::size_t g_writesLeft = kNever;

// True when this call must fail as a bad sector or a full disk would; counts a success
// otherwise.
bool TakeFailure(std::size_t& left) {
    // With 2 left, two calls pass and the third fails. The counter then stays at 0, so later calls
    // fail too until it is set again.
    if (left == 0) {
        return true;
    }
    if (left != kNever) {
        --left;
    }
    return false;
}

int Descriptor(HFILE hFile) {
    const auto index = static_cast<std::size_t>(hFile - kFirstHandle);
    // A handle below 5 wraps to a huge index in the cast above, so it is refused by its own value
    // first. HFILE_ERROR is caught here as well.
    if (hFile < kFirstHandle || index >= Descriptors().size()) {
        return -1;
    }
    return Descriptors()[index];
}

// Takes the lowest free slot before growing the table. With 5 and 6 open, closing 5 makes the next
// file 5 again, so a handle must not be used after _lclose.
HFILE Register(int fd) {
    auto& table = Descriptors();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] < 0) {
            table[i] = fd;
            return static_cast<HFILE>(i) + kFirstHandle;
        }
    }
    table.push_back(fd);
    return static_cast<HFILE>(table.size() - 1) + kFirstHandle;
}

int OpenFlags(UINT wStyle) {
    // Creation overrides the access bits: the file is opened for reading and writing, and existing
    // contents are cut to nothing.
    if (wStyle & OF_CREATE) {
        return O_RDWR | O_CREAT | O_TRUNC;
    }
    // Only the low two bits choose the access; the unused value 3 falls to read only.
    switch (wStyle & 0x3) {
    case OF_WRITE:
        return O_WRONLY;
    case OF_READWRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

} // namespace

HFILE OpenFile(LPCSTR lpFileName, OFSTRUCT* of, UINT wStyle) {
    OFSTRUCT scratch;
    // A caller may pass null; the scratch structure lets the code below fill in results without
    // checking each time.
    if (!of) {
        of = &scratch;
    }
    std::memset(of, 0, sizeof *of);
    of->cBytes = sizeof *of;
    const bool creating = (wStyle & OF_CREATE) != 0;
    auto& current = machine::Current();
    const auto location = current.Locate(lpFileName ? lpFileName : "", creating);
    const std::string fullPath = location.path.ToString();
    // Filled in before the error checks, so the caller sees the full path on failure too. The
    // cleared buffer and the limit of 127 characters keep it terminated.
    std::strncpy(of->szPathName, fullPath.c_str(), sizeof of->szPathName - 1);
    if (location.error != machine::kNoError) {
        of->nErrCode = static_cast<WORD>(location.error);
        return HFILE_ERROR;
    }
    of->fFixedDisk = GetDriveType(location.path.drive) == DRIVE_FIXED ? 1 : 0;
    if (location.isDirectory) {
        of->nErrCode = machine::kAccessDenied;
        return HFILE_ERROR;
    }
    // Deletion is decided before anything is opened, so it wins over OF_CREATE and OF_EXIST. The 1
    // returned means success and is no file handle; Descriptor refuses it.
    if (wStyle & OF_DELETE) {
        if (const unsigned error = current.Remove(location)) {
            of->nErrCode = static_cast<WORD>(error);
            return HFILE_ERROR;
        }
        return 1;
    }
    int fd = -1;
    if (const unsigned error = current.Open(location, OpenFlags(wStyle), 0644, &fd)) {
        of->nErrCode = static_cast<WORD>(error);
        return HFILE_ERROR;
    }
    // Existence is tested by really opening the file with the requested access, so a file that
    // cannot be opened that way counts as a failure. The descriptor is closed at once and never
    // enters the table.
    if (wStyle & OF_EXIST) {
        close(fd);
        return 1;
    }
    return Register(fd);
}

UINT _lread(HFILE hFile, void* lpBuffer, UINT uBytes) {
    const int fd = Descriptor(hFile);
    // The handle is checked first, so a call with a bad one does not use up a planned success.
    if (fd < 0 || TakeFailure(g_readsLeft)) {
        return static_cast<UINT>(HFILE_ERROR);
    }
    auto* out = static_cast<char*>(lpBuffer);
    UINT total = 0;
    // The host may deliver fewer bytes than asked, so reading goes on until the buffer is full or
    // the file ends. With 100 asked and 60 left, it gets 60, then 0, and returns 60.
    while (total < uBytes) {
        const ssize_t got = read(fd, out + total, uBytes - total);
        // A signal interrupted the call before any data arrived; it is simply repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return static_cast<UINT>(HFILE_ERROR);
        }
        if (got == 0) {
            break;
        }
        total += static_cast<UINT>(got);
    }
    return total;
}

UINT _lwrite(HFILE hFile, const void* lpBuffer, UINT uBytes) {
    const int fd = Descriptor(hFile);
    if (fd < 0 || TakeFailure(g_writesLeft)) {
        return static_cast<UINT>(HFILE_ERROR);
    }
    const auto* in = static_cast<const char*>(lpBuffer);
    UINT total = 0;
    // A partial write continues from the first byte not yet stored, so a successful return equals
    // uBytes.
    while (total < uBytes) {
        const ssize_t put = write(fd, in + total, uBytes - total);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 counts as a failure, as repeating it could loop forever. Bytes stored by
        // earlier rounds remain in the file.
        if (put <= 0) {
            return static_cast<UINT>(HFILE_ERROR);
        }
        total += static_cast<UINT>(put);
    }
    return total;
}

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
    const int fd = Descriptor(hFile);
    // Origins are 0 for the start, 1 for the current position and 2 for the end; others are
    // refused before the file is touched.
    if (fd < 0 || iOrigin < 0 || iOrigin > 2) {
        return -1;
    }
    const off_t position = lseek(fd, lOffset,
                                 iOrigin == 0   ? SEEK_SET
                                 : iOrigin == 1 ? SEEK_CUR
                                                : SEEK_END);
    return (position < 0 || position > 0x7FFFFFFF) ? -1 : static_cast<LONG>(position);
}

HFILE _lclose(HFILE hFile) {
    const int fd = Descriptor(hFile);
    if (fd < 0) {
        return HFILE_ERROR;
    }
    // The slot is freed before closing, so the handle is gone even when close reports an error,
    // and a second _lclose cannot hit a descriptor number the host has reused.
    Descriptors()[static_cast<std::size_t>(hFile - kFirstHandle)] = -1;
    return close(fd) == 0 ? 0 : HFILE_ERROR;
}

BOOL CommitFile(HFILE hFile) {
    const int fd = Descriptor(hFile);
    return (fd >= 0 && fsync(fd) == 0) ? TRUE : FALSE;
}

HFILE CreateNewFile(LPCSTR lpFileName, OFSTRUCT* of) {
    // The structure is required here; unlike OpenFile, there is no scratch copy for null.
    std::memset(of, 0, sizeof *of);
    of->cBytes = sizeof *of;
    auto& current = machine::Current();
    const auto location = current.Locate(lpFileName ? lpFileName : "", true);
    std::strncpy(of->szPathName, location.path.ToString().c_str(), sizeof of->szPathName - 1);
    if (location.error != machine::kNoError) {
        of->nErrCode = static_cast<WORD>(location.error);
        return HFILE_ERROR;
    }
    // Reports the usual case with its own error code. A file that appears between this check and
    // the open below is still caught by O_EXCL.
    if (location.exists) {
        of->nErrCode = ERROR_FILE_EXISTS;
        return HFILE_ERROR;
    }
    // Exclusive, and never through a link: a name planted in the folder is never written.
    int fd = -1;
    if (const unsigned error = current.Open(location, O_RDWR | O_CREAT | O_EXCL, 0644, &fd)) {
        of->nErrCode = static_cast<WORD>(error);
        return HFILE_ERROR;
    }
    return Register(fd);
}

UINT ReplaceFile(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName) {
    auto& current = machine::Current();
    const auto replaced = current.Locate(lpReplacedFileName ? lpReplacedFileName : "", true);
    const auto replacement = current.Locate(lpReplacementFileName ? lpReplacementFileName : "");
    // Both names must be resolved before anything is replaced. When both fail, the error of the
    // replaced file is the one returned.
    for (const auto* location : {&replaced, &replacement}) {
        if (location->error != machine::kNoError) {
            return location->error;
        }
    }
    return current.Replace(replaced, replacement);
}

BOOL GetFileStamp(HFILE hFile, FILESTAMP* lpStamp) {
    const int fd = Descriptor(hFile);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        return FALSE;
    }
    lpStamp->qwVolume = st.st_dev;
    lpStamp->qwFileIndex = st.st_ino;
    lpStamp->qwSize = static_cast<std::uint64_t>(st.st_size);
    // Seconds are widened to 64 bits before scaling: 2 seconds and 5 nanoseconds give 2000000005.
    lpStamp->qwLastWrite =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return TRUE;
}

BOOL GetPathStamp(LPCSTR lpFileName, FILESTAMP* lpStamp) {
    auto& current = machine::Current();
    const auto location = current.Locate(lpFileName ? lpFileName : "");
    machine::EntryDetails details;
    // The details are asked for only once the name is known to be valid and not a directory. On
    // failure the caller's stamp is left unchanged.
    if (location.error != machine::kNoError || location.isDirectory ||
        current.Details(location, &details) != machine::kNoError) {
        return FALSE;
    }
    // The volume is the DOS drive here but the host's device number in GetFileStamp, so compare
    // only stamps taken by the same function.
    lpStamp->qwVolume = static_cast<std::uint64_t>(location.path.drive);
    lpStamp->qwFileIndex = details.fileId;
    lpStamp->qwSize = details.size;
    lpStamp->qwLastWrite = static_cast<std::int64_t>(details.mtime) * 1000000000 + details.mtimeNs;
    return TRUE;
}

namespace kettrix::kernel {

// One _lread counts once, however many host reads it needs; 0 makes the very next call fail.
void FailFileReadsAfter(std::size_t reads) {
    g_readsLeft = reads;
}
void FailFileWritesAfter(std::size_t writes) {
    g_writesLeft = writes;
}
void ResetFileFailures() {
    g_readsLeft = kNever;
    g_writesLeft = kNever;
}

} // namespace kettrix::kernel
