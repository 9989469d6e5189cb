// Temporary machines for tests.
#include "tests/support/temp_machine.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/machine/machine.h"

namespace kettrix::testing {
namespace fs = std::filesystem;

// Builds a throw-away machine in a fresh temporary folder and boots it for the test. The prefix
// comes first because AddDrive puts its folder under it; Reboot comes last because it writes the
// configuration that the boot then works from. A drive added later is only in m_config until the
// test calls Reboot itself.
TempMachine::TempMachine() {
    std::string pattern = (fs::temp_directory_path() / "kettrix-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary machine");
    }
    m_config.prefix = pattern;
    AddDrive('C', machine::DriveKind::Fixed);
    fs::create_directories(Host('C', "WINDOWS/SYSTEM"));
    fs::create_directories(Host('C', "KETTRIX"));
    Reboot();
}

TempMachine::~TempMachine() {
    // With an error code remove_all reports failure instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(m_config.prefix, ec);
}

fs::path TempMachine::AddDrive(char letter, machine::DriveKind kind) {
    const fs::path folder =
        m_config.prefix / (std::string("drive_") + static_cast<char>(std::tolower(letter)));
    fs::create_directories(folder);
    // The slot is the distance from 'A', in either letter case: 'c' and 'C' both give 2.
    m_config.drives[static_cast<std::size_t>(std::toupper(letter) - 'A')] =
        machine::DriveConfig{kind, folder};
    return folder;
}

void TempMachine::Reboot() {
    machine::WriteMachineConfig(m_config);
    machine::Boot(m_config.prefix);
}

fs::path TempMachine::Host(char letter, std::string_view relative) const {
    const auto& drive = m_config.drives.at(static_cast<std::size_t>(std::toupper(letter) - 'A'));
    if (!drive) {
        throw std::runtime_error(std::string("no drive ") + letter);
    }
    // Joining an empty path would add a trailing separator, so the drive's own folder is returned
    // as it is.
    return relative.empty() ? drive->host : drive->host / relative;
}

fs::path TempMachine::WriteFile(char letter, std::string_view relative, std::string_view bytes) {
    const fs::path host = Host(letter, relative);
    fs::create_directories(host.parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return host;
}

fs::path TempMachine::MakeDir(char letter, std::string_view relative) {
    const fs::path host = Host(letter, relative);
    fs::create_directories(host);
    return host;
}

} // namespace kettrix::testing
