// The built binaries in the build's layout, which is the installed one: bin/ beside the library
// folder with libfgutil.so, the platform's own libraries in its kettrix/ folder.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kettrix::testing {

// The build's library folder.
std::filesystem::path BuiltLibraryFolder();

// Copies bin/<binary> of each of binaries and every library of the build but those named in
// leftOut into dir, in the same folders, for a run without those libraries; the copies' bin/.
std::filesystem::path CopyOfBuild(const std::filesystem::path& dir,
                                  const std::vector<std::string>& binaries,
                                  const std::set<std::string>& leftOut);

} // namespace kettrix::testing
