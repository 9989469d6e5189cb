// The engine's way to the drives for its walks and reads: a folder listed in search order with
// the details asked for, a listed file read whole, the count of entry changes and the run scope.
// Everything here may be called on any thread, but the run scope is the run's own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/wholefile.h"
#include "platform/machine/confined.h"
#include "platform/machine/shortname.h"
#include "platform/machine/store.h"

namespace kettrix::drivescan {

using machine::ChangeStamp;
using machine::DetailRequest;
using machine::EntryDetails;
using machine::kDetailAttributes;
using machine::kDetailStamp;
using machine::Listing;
using machine::RunScope;
using machine::StoreEntry;
// A file found by its DOS path, and its bytes in parts; see kernel/wholefile.h.
using kernel::HostFile;
using kernel::HostFileForReading;
using kernel::OpenHostFileStream;
// The DOS name rules the walk and the resolution judge names by.
using machine::IsShortName;
using machine::MatchesMask;
using machine::NormalizeTypedName;

// One folder of a drive as listed in this run.
struct ListedFolder {
    machine::DriveStore* store = nullptr;
    std::shared_ptr<const Listing> listing;

    const std::vector<StoreEntry>& entries() const { return listing->entries(); }
};

// The folder at a full DOS path ("C:\WINDOWS", "C:" for a root, a backslash at the end or not);
// none when there is no folder there.
std::optional<ListedFolder> ListFolder(std::string_view dosDir);
// A full DOS path as the machine spells it ("C:\WINDOWS\SYSTEM"); none when it is no valid one.
std::optional<std::string> CanonicalPath(std::string_view dosPath);
// The details of the file or folder at a full DOS path; none when nothing can be read there.
std::optional<EntryDetails> DetailsAt(std::string_view dosPath);

// The details of entries of a listed folder, read together: one value per request, none where
// the entry cannot be read. Read for one look: nothing of them is kept with the listing.
std::vector<std::optional<EntryDetails>> ReadDetails(const ListedFolder& folder,
                                                     std::span<const DetailRequest> requests);

// A listed file's stamp (as ReadDetails gives it) and, when it holds at most `limit` bytes, the
// whole of it, read into this thread's buffer, which holds it until the thread reads the next
// one; a longer file leaves *bytes empty and *whole false. 0 or the DOS error.
unsigned ReadListedFile(const ListedFolder& folder, const StoreEntry& entry, std::uint64_t limit,
                        std::span<const unsigned char>* bytes, EntryDetails* stamp, bool* whole);

// A listed file open for reading at any place; closed when it goes.
class OpenedFile {
public:
    OpenedFile() = default;
    explicit OpenedFile(machine::Fd fd) : m_fd(std::move(fd)) {}

    bool valid() const { return static_cast<bool>(m_fd); }
    // Up to buffer.size() bytes from `offset`: how many were read, or none when the read failed.
    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<unsigned char> buffer) const;

private:
    machine::Fd m_fd;
};
// The cheapest way into a listed file for reading it in parts: no status read, no path.
OpenedFile OpenListedFile(const ListedFolder& folder, const StoreEntry& entry);

// A listed file for reading in parts.
HostFile ListedFile(const ListedFolder& folder, const StoreEntry& entry);

// The count of folder entry changes made through the platform.
std::uint64_t EntryChanges();

// The drives, by number (0 for A:).
struct DriveFacts {
    bool bConfigured = false;
    bool bFixed = false;            // set up as a fixed disk
    bool bStore = false;            // its folder or image could be opened
    bool bOneThreadAtATime = false; // its store only waits when threads share it (an image)
    std::string strHost;            // the folder or image machine.ini names
    std::uint64_t nReadFaults = 0;  // reads that failed inside its medium, since it opened
    std::string strLastReadFault;
};
DriveFacts Drive(int nDrive);
// The device and inode of the folder (or image) a drive reaches now ("2049.131"); none when the
// drive has none.
std::optional<std::string> DriveRootIdentity(int nDrive);

// The change stamps of listed files, one status read each without opening them (see
// DriveStore::ChangeStamps): none where a file cannot be read or its drive keeps no change time.
std::vector<std::optional<ChangeStamp>> ReadChangeStamps(const ListedFolder& folder,
                                                         std::span<const StoreEntry* const> files);

} // namespace kettrix::drivescan
