// A FILE argument of a command: a DOS path of the emulated machine, or a host file reached
// through the drive that holds it (or one mounted for its folder).
#pragma once

#include <optional>
#include <string>

namespace kettrix::tool {

// The DOS path for arg; none, with the reason on standard error after "kettrix <command>: ".
std::optional<std::string> DosPathOf(const char* command, const std::string& arg);

} // namespace kettrix::tool
