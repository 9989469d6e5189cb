// What the module walk needs of one folder, read in one go on any thread: the listing, the
// entries that match the mask, and the details the walk asks of them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/store.h"

struct FolderReading {
    std::string strDir;  // "C:\DIR", without the closing backslash
    std::string strMask; // "*.*"
    std::shared_ptr<const kettrix::machine::Listing> listing; // none: nothing to walk
    std::vector<const kettrix::machine::StoreEntry*> files;   // matching, in listing order
    // Module candidates' stamps (when asked for), then every matching subdirectory's attributes.
    std::vector<kettrix::machine::DetailRequest> requests;
    std::vector<std::optional<kettrix::machine::EntryDetails>> details;
    std::size_t nCandidates = 0;     // the first requests
    std::uint64_t nEntryChanges = 0; // the count before the reading
    bool bSteady = false;            // and still the count after it
};

// Reads the folder of a pattern ("C:\DIR\*.*"); bStamps asks for the stamps of the module
// candidates too.
FolderReading ReadFolder(const std::string& strPattern, bool bStamps);

// No folder entry changed through the platform since before the reading.
bool IsCurrent(const FolderReading& reading);
