// The drives as the engine's walks and reads see them.
#include "platform/drivescan.h"

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine/machine.h"

namespace kettrix::drivescan {

// Gives walks and readers access to the current machine's drives without exposing the machine
// itself. A walk starts with ListFolder, which pairs a drive's store with a shared listing; the
// functions that take a ListedFolder then go straight to that store, with no second path lookup.
// Such a folder must come from ListFolder, since a default one has null pointers. The remaining
// functions start from a DOS path or drive number and report absence as an empty optional or as
// default facts.
std::optional<ListedFolder> ListFolder(std::string_view dosDir) {
    const machine::Machine& pc = machine::Current();
    // A folder's path is parsed with its backslash at the end.
    const auto path =
        pc.Parse(dosDir.ends_with('\\') ? std::string(dosDir) : std::string(dosDir) + "\\");
    if (!path) {
        return std::nullopt;
    }
    auto listing = pc.List(*path);
    machine::DriveStore* store = pc.Store(path->drive);
    if (!listing || !store) {
        return std::nullopt;
    }
    return ListedFolder{store, std::move(listing)};
}

// Parses and respells the path without looking at the drive, so a result does not prove that
// anything exists there.
std::optional<std::string> CanonicalPath(std::string_view dosPath) {
    const auto path = machine::Current().Parse(dosPath);
    return path ? std::optional(path->ToString()) : std::nullopt;
}

std::optional<EntryDetails> DetailsAt(std::string_view dosPath) {
    const machine::Machine& pc = machine::Current();
    const auto at = pc.Locate(dosPath);
    EntryDetails details;
    // A lookup can succeed for a name that is not there, so exists is tested besides the error.
    if (at.error != machine::kNoError || !at.exists ||
        pc.Details(at, &details) != machine::kNoError) {
        return std::nullopt;
    }
    return details;
}

std::vector<std::optional<EntryDetails>> ReadDetails(const ListedFolder& folder,
                                                     std::span<const DetailRequest> requests) {
    // The walks look at each entry once: what they read would only take room in the listing.
    return folder.store->Details(*folder.listing, requests, machine::DetailsKept::Nothing);
}

HostFile ListedFile(const ListedFolder& folder, const StoreEntry& entry) {
    // The place points at an entry inside the listing, so it carries the shared listing along to
    // keep that entry alive.
    return HostFile{folder.store,
                    machine::StorePlace{folder.listing->RealOf(entry), &entry, folder.listing}};
}

unsigned ReadListedFile(const ListedFolder& folder, const StoreEntry& entry, std::uint64_t limit,
                        std::span<const unsigned char>* bytes, EntryDetails* stamp, bool* whole) {
    // Kept for the thread's life: most modules are small, and a buffer that has grown once
    // costs nothing for the next one.
    thread_local std::vector<unsigned char> buffer;
    const unsigned error =
        folder.store->ReadListed(folder.listing, entry, limit, buffer, stamp, whole);
    *bytes = error == machine::kNoError ? std::span<const unsigned char>(buffer)
                                        : std::span<const unsigned char>();
    return error;
}

std::optional<std::size_t> OpenedFile::ReadAt(std::uint64_t offset,
                                              std::span<unsigned char> buffer) const {
    // pread leaves the descriptor's own position alone, so reads at different offsets do not
    // disturb each other. Fewer bytes than asked for, or 0 at the end of the file, still count as
    // success.
    const ssize_t got = pread(m_fd.get(), buffer.data(), buffer.size(), static_cast<off_t>(offset));
    return got < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(got));
}

// Failure yields an OpenedFile whose valid() is false, and the error code is dropped.
OpenedFile OpenListedFile(const ListedFolder& folder, const StoreEntry& entry) {
    int fd = -1;
    return folder.store->OpenListed(folder.listing, entry, &fd) == machine::kNoError
               ? OpenedFile(machine::Fd(fd))
               : OpenedFile();
}

std::uint64_t EntryChanges() {
    return machine::Current().EntryChanges();
}

// Facts are filled in stages: an unconfigured drive keeps all the defaults, and one whose store is
// not available still reports its kind and host path.
DriveFacts Drive(int nDrive) {
    const machine::Machine& pc = machine::Current();
    DriveFacts facts;
    const auto& drive = pc.drive(nDrive);
    if (!drive) {
        return facts;
    }
    facts.bConfigured = true;
    facts.bFixed = drive->kind == machine::DriveKind::Fixed;
    facts.strHost = drive->host.string();
    if (const machine::DriveStore* store = pc.Store(nDrive)) {
        facts.bStore = true;
        facts.bOneThreadAtATime = store->OneThreadAtATime();
        facts.nReadFaults = store->ReadFaults();
        facts.strLastReadFault = store->LastReadFault();
    }
    return facts;
}

std::optional<std::string> DriveRootIdentity(int nDrive) {
    const machine::Machine& pc = machine::Current();
    const auto& drive = pc.drive(nDrive);
    if (!drive) {
        return std::nullopt;
    }
    // For an image drive the identity is that of the image file; for the others it is that of the
    // root folder.
    const auto root = drive->image ? std::optional(drive->host) : pc.DriveRoot(nDrive);
    struct stat st {};
    if (!root || stat(root->c_str(), &st) != 0) {
        return std::nullopt;
    }
    // The dot keeps the two numbers apart: device 1 with inode 23 and device 12 with inode 3 would
    // otherwise both read "123".
    return std::to_string(static_cast<std::uintmax_t>(st.st_dev)) + "." +
           std::to_string(static_cast<std::uintmax_t>(st.st_ino));
}

std::vector<std::optional<ChangeStamp>> ReadChangeStamps(const ListedFolder& folder,
                                                         std::span<const StoreEntry* const> files) {
    return folder.store->ChangeStamps(*folder.listing, files);
}

} // namespace kettrix::drivescan
