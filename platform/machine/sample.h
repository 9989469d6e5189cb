// The sample Windows tree that a fresh default machine's drive C: starts with, when the
// installation carries one.
#pragma once

#include <filesystem>
#include <optional>

namespace kettrix::machine {

// sample/drive_c of the program's data (machine/datadir.h), when it exists.
std::optional<std::filesystem::path> SampleDriveC();

} // namespace kettrix::machine
