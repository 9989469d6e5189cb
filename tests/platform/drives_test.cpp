// Drive types, boot sectors and the CD-ROM extension of the emulated machine.
#include <gtest/gtest.h>

#include "platform/win16.h"
#include "tests/support/temp_machine.h"

using kettrix::machine::DriveKind;

namespace {

// Builds one machine with a drive of each type and asks about it through Windows and DOS calls.
// SetUp adds A, D, E and F; C comes with the machine, and B stays missing. The calls count drives
// from 0, so D is 3 and F is 5.
class DrivesTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine machine;

    void SetUp() override {
        machine.AddDrive('A', DriveKind::Removable);
        machine.AddDrive('D', DriveKind::CdRom);
        machine.AddDrive('E', DriveKind::Remote);
        machine.AddDrive('F', DriveKind::RamDisk);
        machine.Reboot();
    }
};

TEST_F(DrivesTest, TypesComeFromTheTableWithCdRomsLookingRemote) {
    // B and G have no drive, and -1 and 26 lie outside the alphabet; all four give 0. The RAM disk
    // F answers as a fixed disk.
    const std::pair<int, UINT> cases[] = {{0, DRIVE_REMOVABLE},
                                          {1, 0},
                                          {2, DRIVE_FIXED},
                                          {3, DRIVE_REMOTE},
                                          {4, DRIVE_REMOTE},
                                          {5, DRIVE_FIXED},
                                          {6, 0},
                                          {-1, 0},
                                          {26, 0}};
    for (const auto& [drive, type] : cases) {
        EXPECT_EQ(GetDriveType(drive), type) << drive;
    }
}

TEST_F(DrivesTest, BootSectorsOfFixedDisksAndRamDisks) {
    BYTE sector[512];
    ASSERT_EQ(dos_absread(2, 1, 0, sector), 0);
    EXPECT_EQ(sector[0x15], 0xF8);
    EXPECT_EQ(sector[0x10], 2);
    EXPECT_EQ(sector[510], 0x55);
    EXPECT_EQ(sector[511], 0xAA);
    ASSERT_EQ(dos_absread(5, 1, 0, sector), 0);
    EXPECT_EQ(sector[0x15], 0xF8);
    // Byte 0x15 is the same for both disks, so this byte is what tells the RAM disk, with 1, from
    // the fixed disk, with 2.
    EXPECT_EQ(sector[0x10], 1);
    for (int drive : {0, 1, 3, 4}) {
        EXPECT_NE(dos_absread(drive, 1, 0, sector), 0) << drive;
    }
    // Only sector 0 can be read; the next one fails even on a fixed disk.
    EXPECT_NE(dos_absread(2, 1, 1, sector), 0);
}

TEST_F(DrivesTest, TheCdRomExtensionKnowsItsDrives) {
    DOSREGS regs{0x1500, 0, 0, 0};
    dos_int2f(&regs);
    // BX returns the number of CD-ROM drives and CX the first of them, 3 for D.
    EXPECT_EQ(regs.bx, 1);
    EXPECT_EQ(regs.cx, 3);
    for (WORD drive = 0; drive < 26; ++drive) {
        // Filled anew for each drive, because the call stores its answer in the same registers.
        regs = {0x150B, 0, drive, 0};
        dos_int2f(&regs);
        EXPECT_EQ(regs.ax != 0, drive == 3) << drive;
        EXPECT_EQ(regs.bx, 0xADAD);
    }
}

TEST_F(DrivesTest, WindowsDirectoriesAndProgramNameComeFromTheMachine) {
    char buffer[MAX_DOS_PATH];
    // The result is the length without the closing zero: C:\WINDOWS has 10 characters. For a
    // buffer that is too small the zero is counted as well, so 17 becomes 18 below.
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "C:\\WINDOWS");
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), 17u);
    EXPECT_STREQ(buffer, "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(GetSystemDirectory(buffer, 5), 18u); // too small: the size needed
    EXPECT_GT(GetModuleFileName(nullptr, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "C:\\KETTRIX\\KETTSCAN.EXE");
}

} // namespace
