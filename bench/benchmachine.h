// The machine a benchmark runs on: booted from a prefix, with the directories the program's
// start-up derives from it.
#pragma once

#include <filesystem>

namespace kettrix::bench {

// Boots the machine of `prefix` and enters it as the program does at start-up.
void UseMachine(const std::filesystem::path& prefix);

} // namespace kettrix::bench
