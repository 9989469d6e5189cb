// The description of the emulated PC: its drives and its Windows setup, as machine.ini holds it.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace kettrix::machine {

enum class DriveKind { Fixed, Removable, Remote, CdRom, RamDisk };

struct DriveConfig {
    DriveKind kind = DriveKind::Fixed;
    std::filesystem::path host; // the folder, or the image file; absolute after loading
    bool image = false;         // host is a disk or CD image ("image:FILE" in machine.ini)
    int partition = 0;          // image:FILE#N: the N-th partition; 0 for the first FAT one
    int line = 0;               // its line in machine.ini, for errors found at boot
};

struct MachineConfig {
    std::filesystem::path prefix;
    std::array<std::optional<DriveConfig>, 26> drives; // index 0 is A:
    std::string windowsDir = "C:\\WINDOWS";
    std::string systemDir = "C:\\WINDOWS\\SYSTEM";
    std::string path = "C:\\WINDOWS;C:\\WINDOWS\\SYSTEM";
    std::string program = "C:\\KETTRIX\\KETTSCAN.EXE";
};

class MachineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::optional<DriveKind> ParseDriveKind(std::string_view word);
std::string_view DriveKindName(DriveKind kind);

// $KETTRIX_PREFIX, or ~/.kettrix.
std::filesystem::path DefaultPrefix();

// Reads prefix/machine.ini. A missing prefix is first created with the default machine (drive C:
// at drive_c with WINDOWS, WINDOWS\SYSTEM and KETTRIX). Errors name the file and line.
MachineConfig LoadMachineConfig(const std::filesystem::path& prefix);

// Writes config.prefix/machine.ini in the same shape that LoadMachineConfig reads.
void WriteMachineConfig(const MachineConfig& config);

} // namespace kettrix::machine
