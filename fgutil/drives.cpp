// GETDRIVETYPEEX: tells local fixed disks from floppy, network, RAM and CD-ROM drives.
#include "fgutil/fgutil.h"
#include "platform/win16.h"

namespace {

constexpr WORD kCdRomInstallationCheck = 0x1500;
constexpr WORD kCdRomDriveCheck = 0x150B;
constexpr int kMediaDescriptorOffset = 0x15;
constexpr int kNumberOfFatsOffset = 0x10;
constexpr BYTE kFixedDiskMedia = 0xF8;

BOOL IsCdRomDrive(int16_t drive) {
    // bx goes in as 0, and 0 afterwards means no CD-ROM support answered, so the drive check is
    // skipped.
    DOSREGS regs = {kCdRomInstallationCheck, 0, 0, 0};
    dos_int2f(&regs);
    if (regs.bx == 0) {
        return FALSE;
    }
    regs = {kCdRomDriveCheck, 0, static_cast<WORD>(drive), 0};
    dos_int2f(&regs);
    return regs.ax != 0;
}

// RAM-disk drivers format their disk with a single FAT; a hard disk has two.
BOOL IsRamDisk(int16_t drive) {
    BYTE bootSector[512];
    // A boot sector that cannot be read counts as no RAM disk, so GETDRIVETYPEEX still reports
    // such a drive as fixed, 1.
    if (dos_absread(drive, 1, 0, bootSector) != 0) {
        return FALSE;
    }
    return bootSector[kMediaDescriptorOffset] == kFixedDiskMedia &&
           bootSector[kNumberOfFatsOffset] == 1;
}

} // namespace

extern "C" int16_t GETDRIVETYPEEX(int16_t drive) {
    if (drive < 0 || drive > 25) {
        return -1;
    }
    const UINT type = GetDriveType(drive);
    if (type == 0) {
        return -1;
    }
    // Remote drives are asked too, since DOS CD-ROM extensions present their drives as network
    // ones; without this they would give 2 instead of 4. A CD-ROM drive skips the boot sector
    // read.
    const BOOL bCdRom = (type == DRIVE_FIXED || type == DRIVE_REMOTE) && IsCdRomDrive(drive);
    const BOOL bRamDisk = type == DRIVE_FIXED && !bCdRom && IsRamDisk(drive);
    if (bCdRom) {
        return 4;
    }
    if (bRamDisk) {
        return 3;
    }
    if (type < DRIVE_REMOVABLE) {
        return -1;
    }
    if (type == DRIVE_REMOVABLE) {
        return 0;
    }
    if (type == DRIVE_REMOTE) {
        return 2;
    }
    // DRIVE_FIXED that is neither CD-ROM nor RAM disk ends here.
    return 1;
}
