// A throw-away emulated PC for a test: a temporary prefix whose drives are temporary folders.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/machine/config.h"

namespace kettrix::testing {

class TempMachine {
public:
    // A machine with drive C: (fixed) holding WINDOWS, WINDOWS\SYSTEM and KETTRIX, booted as the
    // machine of this process.
    TempMachine();
    ~TempMachine();
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    const std::filesystem::path& prefix() const { return m_config.prefix; }
    machine::MachineConfig& config() { return m_config; }

    // Adds drive letter backed by a new folder drive_<letter>; returns the folder.
    std::filesystem::path AddDrive(char letter, machine::DriveKind kind);
    // Writes machine.ini from config() and boots the machine again.
    void Reboot();

    // The host file of a relative host path on drive letter, e.g. Host('C', "WINDOWS/A.DLL").
    std::filesystem::path Host(char letter, std::string_view relative = "") const;
    // Creates a host file (and its folders) with the given bytes.
    std::filesystem::path WriteFile(char letter, std::string_view relative, std::string_view bytes);
    std::filesystem::path MakeDir(char letter, std::string_view relative);

private:
    machine::MachineConfig m_config;
};

} // namespace kettrix::testing
