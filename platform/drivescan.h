// The engine's way to the drives for its walks and reads: a folder listed in search order with
// the details asked for, a listed file read whole, the count of entry changes and the run scope.
// Everything here may be called on any thread, but the run scope is the run's own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/kernel/wholefile.h"
#include "platform/machine/store.h"

namespace kettrix::drivescan {

using machine::DetailRequest;
using machine::EntryDetails;
using machine::kDetailAttributes;
using machine::kDetailStamp;
using machine::Listing;
using machine::RunScope;
using machine::StoreEntry;

// One folder of a drive as listed in this run.
struct ListedFolder {
    machine::DriveStore* store = nullptr;
    std::shared_ptr<const Listing> listing;

    const std::vector<StoreEntry>& entries() const { return listing->entries(); }
};

// The folder at a DOS path ("C:\WINDOWS", "C:" for a root); none when there is no folder there.
std::optional<ListedFolder> ListFolder(std::string_view dosDir);

// The details of entries of a listed folder, read together: one value per request, none where
// the entry cannot be read.
std::vector<std::optional<EntryDetails>> ReadDetails(const ListedFolder& folder,
                                                     std::span<const DetailRequest> requests);

// The whole of a listed file, read into this thread's buffer, which holds it until the thread
// reads the next one; 0 or the DOS error.
unsigned ReadListedFile(const ListedFolder& folder, const StoreEntry& entry,
                        std::span<const unsigned char>* bytes);

// A listed file for reading in parts.
kernel::HostFile ListedFile(const ListedFolder& folder, const StoreEntry& entry);

// The count of folder entry changes made through the platform.
std::uint64_t EntryChanges();

} // namespace kettrix::drivescan
