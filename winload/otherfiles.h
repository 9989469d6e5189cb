// The NE files of the fixed drives that the list leaves out (drivers, applets, screen savers,
// codecs, fonts, filters: every extension but EXE, DLL, VBX and OCX), with the names they use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runhost.h"
#include "engine/speed/folderfiles.h"

namespace kettrix::winload {

// A name a file uses and the file it resolves to (upper case); empty when it is found nowhere.
struct NameUse {
    std::string name;
    std::string resolved;

    bool operator==(const NameUse&) const = default;
};

struct OtherNeFile {
    std::string path;
    bool damaged = false;         // the NE test passed, its tables could not be read
    std::vector<NameUse> imports; // the imported module names
    std::vector<NameUse> named;   // the names found in its bytes

    bool operator==(const OtherNeFile&) const = default;
};

// A folder as the walk saw it: the names of its other files, hashed, so that an update can tell
// a folder whose files are the same and take what it knew of them; and their names with their
// stamps, hashed, so that a rebuild can tell one whose files are unchanged.
struct FolderMark {
    std::string folder;
    std::uint64_t namesHash = 0;
    // None where no stamp holds (a file's could not be read, an image drive keeps no change
    // time, the program's folder is written by every run): a rebuild then tests it again.
    std::optional<std::uint64_t> stampsHash;

    bool operator==(const FolderMark&) const = default;
};

struct OtherFiles {
    std::vector<OtherNeFile> files;
    std::vector<FolderMark> folders;

    // One warning for each damaged file, naming it.
    std::vector<std::string> Warnings() const;
    bool operator==(const OtherFiles&) const = default;
};

// How the search takes what the last run knew of a folder without opening its files: a rebuild
// when its other files have the same names and stamps as then, an update already when they have
// the same names, as the update of the list analyses only new modules.
enum class Learning { Anew, Update };

// The walk over every fixed drive as the scan does it (the same folders, the same NE test, the
// backup folder left out), reading each NE file of another extension with the modules' reference
// extraction, except in the folders it takes from knownRun as `learning` says. The drives and
// what was known are taken on the constructing thread; with bBeside the search rides the walk of
// the run that this thread starts meanwhile (its folder tasks test and read the files, on the
// run's workers); otherwise, or when no run went over every folder, it walks in Finish.
class OtherFilesSearch {
public:
    OtherFilesSearch(const CRunDirs& dirs, std::optional<OtherFiles> knownRun, Learning learning,
                     bool bBeside);
    ~OtherFilesSearch();
    OtherFilesSearch(const OtherFilesSearch&) = delete;
    OtherFilesSearch& operator=(const OtherFilesSearch&) = delete;

    // Waits for the walk; the names are resolved from each file's folder on the calling thread.
    OtherFiles Finish();
    // Whether the walk found what knownRun held.
    bool FoundKnown(const OtherFiles& found) const;

private:
    class Walk;
    const CRunDirs m_dirs;
    std::unique_ptr<Walk> m_walk;
    std::optional<FolderFilesHookScope> m_riding; // last: gone before the walk
};

// The walk now, on this thread.
OtherFiles FindOtherNeFiles(const CRunDirs& dirs);

// Where each name leads now, from its file's folder: a library may have come or gone since the
// walk (a deletion, a folder the update took from what it knew).
void ResolveNames(const CRunDirs& dirs, OtherFiles& found);

// Upper case, as DOS names a file.
std::string UpperPath(std::string_view path);

} // namespace kettrix::winload
