// The program's data (the sample tree, the fonts config) is found from the running binary, at
// the same relative path in a build tree and in an installation, so no path is built in.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kettrix::machine {

// <folder of the running binary>/<data folder>/relative, when it exists.
std::optional<std::filesystem::path> DataPath(std::string_view relative);

} // namespace kettrix::machine
