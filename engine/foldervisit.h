// What the walk learns in one directory of the machine, apart from what it tells the run: the
// module candidates of the directory with their tests, and the subdirectories to enter. It asks
// the machine only, so that it can be learnt ahead on another thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/probememo.h"
#include "engine/readingstamp.h"
#include "platform/machine/store.h"

struct ModuleCandidate {
    std::size_t nFile = 0; // among the directory's files that match the mask
    std::string strPath;
    std::optional<kettrix::machine::EntryDetails> stamp; // with a memo, when it could be read
    CProbeMemo::Answer answer;
};

struct FolderVisit {
    std::string strDir;   // as visited, without the backslash at the end
    bool bListed = false; // the directory could be listed
    std::size_t nFiles = 0;
    std::vector<ModuleCandidate> candidates;
    std::vector<std::string> subdirs; // the names of those to enter, in order
    std::size_t nTooLong = 0;         // candidates and subdirectories whose path DOS cannot name
    ReadingStamp stamp;
};

// Files before subdirectories, in the order of the directory search; a subdirectory is entered
// when its attributes are exactly _A_SUBDIR and it is not the backup folder strBackupDir. With a
// memo, the candidates' stamps are read and unchanged ones are not opened.
FolderVisit VisitFolder(const std::string& strDir, const std::string& strMask,
                        const CProbeMemo* pMemo, const std::string& strBackupDir);
