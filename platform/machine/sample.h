// The sample Windows tree that a fresh default machine's drive C: starts with, when the
// installation carries one.
#pragma once

#include <filesystem>
#include <optional>

namespace kettrix::machine {

// share/kettrix/sample/drive_c beside the running binary's folder (bin/), when it exists.
std::optional<std::filesystem::path> SampleDriveC();

} // namespace kettrix::machine
