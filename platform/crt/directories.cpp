// Directory functions of the run-time library on DOS paths, with DOS's per-drive current
// directories.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/crt/crt.h"
#include "platform/crt/doserrno.h"
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

namespace {

// Each path function resolves its DOS path to a machine location through Find, rejects what the
// location already rules out, and then lets the current machine do the work. Machine errors become
// errno and -1 through Result, while cases decided here use Fail. The functions that return a
// current directory go through CopyOut and give null on failure.
int Fail(int error) {
    errno = error;
    return -1;
}

char* CopyOut(const std::string& text, char* buffer, int size) {
    // The terminator needs room too: "C:\SAVE" has 7 characters and needs a size of 8. Size is
    // known to be positive before the cast, so a negative one cannot turn into a huge unsigned
    // value. On failure the buffer is left untouched.
    if (!buffer || size <= 0 || text.size() + 1 > static_cast<std::size_t>(size)) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

// A null path is looked up as an empty one. With allowMissing the last name may be absent, as the
// target of a mkdir or rename normally is; callers then test the location's own flags.
machine::Location Find(LPCSTR path, bool allowMissing = false) {
    return machine::Current().Locate(path ? path : "", allowMissing);
}

} // namespace

int dos_access(LPCSTR path, int mode) {
    const auto location = Find(path);
    if (location.error != machine::kNoError) {
        return kettrix::crt::Result(location.error);
    }
    // Only the write bit needs more checks: modes 0 and 4 succeed once the path resolves, while 6
    // contains bit 2 and goes on. Directories pass whatever their attributes.
    if ((mode & 2) == 0 || location.isDirectory) {
        return 0; // existence is answered from the folder's listing
    }
    // Write access follows the read-only attribute and the medium.
    if (location.store->ReadOnly()) {
        return kettrix::crt::Result(machine::kWriteProtect);
    }
    machine::EntryDetails details;
    if (const unsigned error = machine::Current().Details(location, &details)) {
        return kettrix::crt::Result(error);
    }
    return (details.attrib & _A_RDONLY) ? Fail(EACCES) : 0;
}

int dos_chdir(LPCSTR path) {
    const auto location = Find(path);
    if (location.error != machine::kNoError || !location.isDirectory) {
        return Fail(ENOENT);
    }
    machine::Current().setCurrentDirectory(location.path);
    return 0;
}

int dos_mkdir(LPCSTR path) {
    const auto location = Find(path, true);
    // A root cannot be made and gives ENOENT, although it exists; any other existing name gives
    // EEXIST below.
    if (location.error != machine::kNoError || location.path.IsRoot()) {
        return Fail(ENOENT);
    }
    if (location.exists) {
        return Fail(EEXIST);
    }
    return kettrix::crt::Result(machine::Current().MakeDirectory(location));
}

namespace {

int RemoveFile(LPCSTR path, bool linksToo) {
    const auto location = Find(path);
    if (location.error != machine::kNoError) {
        return kettrix::crt::Result(location.error);
    }
    // A location may have no entry, hence the null test first. A link is refused here, before
    // Remove is called, so nothing has changed when EACCES comes back.
    const bool link = location.place.entry && location.place.entry->IsLink();
    if (location.isDirectory || (link && !linksToo)) {
        return Fail(EACCES);
    }
    return kettrix::crt::Result(machine::Current().Remove(location));
}

} // namespace

int dos_remove(LPCSTR path) {
    return RemoveFile(path, true);
}

int dos_removeplain(LPCSTR path) {
    return RemoveFile(path, false);
}

int dos_rename(LPCSTR oldPath, LPCSTR newPath) {
    const auto from = Find(oldPath);
    if (from.error != machine::kNoError) {
        return kettrix::crt::Result(from.error);
    }
    const auto to = Find(newPath, true);
    if (to.error != machine::kNoError) {
        return kettrix::crt::Result(to.error);
    }
    // A rename stays within one drive; from C: to D: the caller gets EXDEV and both names are left
    // as they were.
    if (from.path.drive != to.path.drive) {
        return Fail(EXDEV);
    }
    // Only a directory as target is refused here. An existing file is left to Rename, because a
    // test at this point could be outdated by the time the name is taken.
    if (to.isDirectory) {
        return Fail(EACCES);
    }
    return kettrix::crt::Result(machine::Current().Rename(from, to));
}

int dos_islink(LPCSTR path) {
    const auto location = Find(path);
    if (location.error != machine::kNoError) {
        return kettrix::crt::Result(location.error);
    }
    return machine::Current().IsLink(location) ? 1 : 0;
}

int dos_commitdir(LPCSTR path) {
    const auto location = Find(path);
    if (location.error != machine::kNoError) {
        return kettrix::crt::Result(location.error);
    }
    return kettrix::crt::Result(machine::Current().Commit(location));
}

char* dos_getcwd(char* buffer, int size) {
    return dos_getdcwd(0, buffer, size);
}

char* dos_getdcwd(int drive, char* buffer, int size) {
    auto& current = machine::Current();
    // Drive numbers start at 1 and indexes at 0: 3 becomes 2 for C:, and 0 picks the current
    // drive. The range is tested before the index is used to look up a drive.
    const int index = drive == 0 ? current.currentDrive() : drive - 1;
    if (index < 0 || index >= 26 || !current.drive(index)) {
        errno = EACCES;
        return nullptr;
    }
    return CopyOut(current.currentDirectory(index).ToString(), buffer, size);
}
