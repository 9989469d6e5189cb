// What the walk learns in one directory of the machine, apart from what it tells the run: the
// module candidates of the directory with their tests (and, for a rebuild, their reading), and
// the subdirectories to enter. It asks the machine only, so that it can be learnt ahead on
// another thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/modulescan.h"
#include "engine/speed/folderfiles.h"
#include "engine/speed/probememo.h"
#include "engine/speed/readingstamp.h"
#include "platform/drivescan.h"

// A visit holds thousands of these until the walk takes it: the name stays in the folder's
// listing, and a scan is held out of line, only by the modules a rebuild read.
struct ModuleCandidate {
    std::uint32_t fileIndex = 0; // among the directory's files that match the mask
    const kettrix::drivescan::StoreEntry* entry = nullptr; // in the visit's listing
    std::optional<kettrix::drivescan::EntryDetails> stamp; // when asked for and readable
    ProbeMemo::Answer answer;
    std::unique_ptr<ModuleScan> scan; // a module read with the visit
};

// A subdirectory to enter.
struct SubdirVisit {
    const kettrix::drivescan::StoreEntry* entry = nullptr; // in the visit's listing
    std::size_t task = 0; // its visit, as numbered by whoever posted it
};

// The walk's folders are visited ahead of it: thousands of visits may wait at once.
struct FolderVisit {
    std::size_t fileCount = 0;
    std::vector<ModuleCandidate> candidates;
    std::vector<SubdirVisit> subdirs; // in order
    std::size_t tooLong = 0;          // candidates and subdirectories whose path DOS cannot name
    // None when the directory could not be listed; holds the entries named above.
    std::optional<kettrix::drivescan::ListedFolder> folder;
    std::unique_ptr<FolderFilesHook::Learnt> learnt; // the hook's, for the run's thread
    ReadingStamp stamp;
};

// What a walk's visits test, the same for every folder of it.
struct VisitRules {
    std::string mask;
    const ProbeMemo* memo = nullptr; // candidates' stamps are read and unchanged ones not opened
    std::string backupDir;           // never entered
    // The rebuild's: every candidate is read whole once, tested from its bytes and, when it is a
    // module, scanned with this block size.
    std::optional<std::size_t> readBlockSize;
    FolderFilesHook* hook = nullptr; // told of each folder's other files
};

// Takes the full path of a subdirectory to visit; gives the number its visit goes by.
using SubdirPost = std::function<std::size_t(std::string dir)>;

// Files before subdirectories, in the order of the directory search; a subdirectory is entered
// when its attributes are exactly _A_SUBDIR and it is not the backup folder. Each one entered is
// posted as soon as the folder's details are read, before its candidates are tested.
FolderVisit VisitFolder(const std::string& dir, const VisitRules& rules,
                        const SubdirPost& postSubdir);
