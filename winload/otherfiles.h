// The NE files of the fixed drives that the list leaves out (drivers, applets, screen savers,
// codecs, fonts, filters: every extension but EXE, DLL, VBX and OCX), with the names they use.
#pragma once

#include <string>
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
    std::vector<NameUse> imports; // the imported module names, every one
    std::vector<NameUse> named;   // the names found in its bytes that resolve to a file
};

struct OtherFiles {
    std::vector<OtherNeFile> files;
    std::vector<std::string> warnings; // damaged NE files, each naming its file
};

// Walks every fixed drive as the scan does (the same folders, the same NE test, the backup
// folder left out) and reads each NE file of another extension with the modules' reference
// extraction, resolving its names from its own folder.
OtherFiles FindOtherNeFiles(const CRunDirs& dirs);

// Upper case, as DOS names a file.
std::string UpperPath(std::string_view path);

} // namespace kettrix::winload
