// A FILE argument of a command: a DOS path of the emulated machine, or a host file reached
// through the drive that holds it (or one mounted for its folder).
#pragma once

#include <optional>
#include <string>

namespace kettrix::tool {

// What a command does with the file: a file to read may lie anywhere on the host (a drive is
// mounted for its folder); a file to change must lie on a drive of the machine.
enum class FileUse { Read, Change };

// The DOS path for arg; none, with the reason on standard error after "kettrix <command>: ".
std::optional<std::string> DosPathOf(const char* command, const std::string& arg,
                                     FileUse use = FileUse::Read);

} // namespace kettrix::tool
