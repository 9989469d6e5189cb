// Whole small files of the machine read into memory, for the INI files and WINLOADS.DAT.
#pragma once

#include <optional>
#include <string>

namespace kettrix::winload {

enum class DosFileError { NotThere, Unreadable };

// The bytes of the file at a DOS path; the error when it is not there or cannot be read whole.
struct DosFileText {
    std::optional<std::string> text;
    DosFileError error = DosFileError::NotThere;
};
DosFileText ReadDosFile(const std::string& dosPath);

} // namespace kettrix::winload
