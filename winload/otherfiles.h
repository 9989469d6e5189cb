// The NE files of the fixed drives that the list leaves out (drivers, applets, screen savers,
// codecs, fonts, filters: every extension but EXE, DLL, VBX and OCX), with the names they use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runhost.h"

namespace kettrix::winload {

// A name a file uses and the file it resolves to (upper case); empty when it is found nowhere.
struct NameUse {
    std::string name;
    std::string resolved;
};

struct OtherNeFile {
    std::string path;
    bool damaged = false;         // the NE test passed, its tables could not be read
    std::vector<NameUse> imports; // the imported module names
    std::vector<NameUse> named;   // the names found in its bytes
};

// A folder as the walk saw it: the names of its other files, hashed, so that an update can tell
// a folder whose files are the same and take what it knew of them.
struct FolderMark {
    std::string folder;
    std::uint64_t namesHash = 0;
};

struct OtherFiles {
    std::vector<OtherNeFile> files;
    std::vector<FolderMark> folders;

    // One warning for each damaged file, naming it.
    std::vector<std::string> Warnings() const;
};

// Walks every fixed drive as the scan does (the same folders, the same NE test, the backup
// folder left out) and reads each NE file of another extension with the modules' reference
// extraction. With knownRun (the update), a folder whose other files have the same names as then
// is taken from it without opening its files. The names are resolved from each file's folder.
OtherFiles FindOtherNeFiles(const CRunDirs& dirs, const OtherFiles* knownRun);

// Where each name leads now, from its file's folder: a library may have come or gone since the
// walk (a deletion, a folder the update took from what it knew).
void ResolveNames(const CRunDirs& dirs, OtherFiles& found);

// Upper case, as DOS names a file.
std::string UpperPath(std::string_view path);

} // namespace kettrix::winload
