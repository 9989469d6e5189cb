// Drive types, the Windows directories and the module file name, from the machine's description.
#include "platform/kernel/system.h"

#include <cstring>
#include <string>

#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

namespace {

// Copies text as the Windows calls do: the length copied, or the size needed when it does not fit.
UINT CopyOut(const std::string& text, LPSTR buffer, UINT size) {
    if (!buffer || text.size() + 1 > size) {
        return static_cast<UINT>(text.size() + 1);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<UINT>(text.size());
}

} // namespace

UINT GetDriveType(int nDrive) {
    const auto& drive = machine::Current().drive(nDrive);
    if (!drive) {
        return 0;
    }
    switch (drive->kind) {
    case machine::DriveKind::Removable:
        return DRIVE_REMOVABLE;
    case machine::DriveKind::Remote:
    case machine::DriveKind::CdRom: // the CD-ROM extension makes its drives look remote
        return DRIVE_REMOTE;
    case machine::DriveKind::Fixed:
    case machine::DriveKind::RamDisk:
        return DRIVE_FIXED;
    }
    return 0;
}

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize) {
    return CopyOut(machine::Current().config().windowsDir, lpBuffer, uSize);
}

UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize) {
    return CopyOut(machine::Current().config().systemDir, lpBuffer, uSize);
}

int GetModuleFileName(void* /*hModule*/, LPSTR lpFilename, int nSize) {
    const std::string& program = machine::Current().config().program;
    if (!lpFilename || nSize <= 0) {
        return 0;
    }
    const std::size_t length = std::min(program.size(), static_cast<std::size_t>(nSize - 1));
    std::memcpy(lpFilename, program.data(), length);
    lpFilename[length] = '\0';
    return static_cast<int>(length);
}
