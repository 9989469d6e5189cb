// Why the NE reader gave no result for a file, in the words every command uses.
#pragma once

#include <string>

#include "module/nemodule.h"

namespace kettrix::tool {

// The reason of the calling thread's last failed read of dosPath ("not a readable NE module (a
// table is cut off at byte offset 64)").
std::string NeReadProblem(const std::string& dosPath);

// True for a plain DOS program: its MZ header leads to no NE header.
bool IsDosProgram(const NeModuleInfo& info);

} // namespace kettrix::tool
