// FGUTIL's drive and path tests on machines with every kind of drive.
#include <gtest/gtest.h>

#include "fgutil/fgutil.h"
#include "platform/win16.h"
#include "tests/support/temp_machine.h"

using kettrix::machine::DriveKind;

namespace {

// Checks the drive and path functions and the export table, mostly with tables of inputs and
// expected answers. Machines get their drives first and are rebooted before the first question.
// Cwd shows which directory a call has left behind. The two drive numberings differ:
// GETDRIVETYPEEX takes 0 for A:, while Cwd takes 0 for the current drive and 4 for D:.
std::string Cwd(int drive) {
    char buffer[MAX_DOS_PATH];
    return dos_getdcwd(drive, buffer, sizeof buffer) ? buffer : "<error>";
}

TEST(GetDriveTypeEx, AnswersForEveryKindOfDrive) {
    kettrix::testing::TempMachine machine;
    machine.AddDrive('A', DriveKind::Removable);
    machine.AddDrive('D', DriveKind::CdRom);
    machine.AddDrive('E', DriveKind::Remote);
    machine.AddDrive('F', DriveKind::RamDisk);
    machine.AddDrive('G', DriveKind::Fixed);
    machine.Reboot();
    // Drives 1 and 7 are B: and H:, which were not added; 25 is Z:, and 26 and -1 lie outside the
    // alphabet. All of them give -1, which keeps a missing drive apart from a removable one, whose
    // answer is 0.
    const std::pair<int16_t, int16_t> cases[] = {{0, 0},   {1, -1},  {2, 1},  {3, 4},
                                                 {4, 2},   {5, 3},   {6, 1},  {7, -1},
                                                 {25, -1}, {26, -1}, {-1, -1}};
    for (const auto& [drive, expected] : cases) {
        EXPECT_EQ(GETDRIVETYPEEX(drive), expected) << "drive " << drive;
    }
}

TEST(GetDriveTypeEx, ARemoteDriveWithoutAnyCdRomIsANetworkDrive) {
    kettrix::testing::TempMachine machine;
    machine.AddDrive('E', DriveKind::Remote);
    machine.Reboot();
    EXPECT_EQ(GETDRIVETYPEEX(4), 2);
}

class PathTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine machine;
    void SetUp() override {
        machine.WriteFile('C', "WINDOWS/WIN.INI", "[windows]\n");
        // A second fixed drive with its own folders lets the tests tell the current drive from
        // another one.
        machine.AddDrive('D', DriveKind::Fixed);
        machine.MakeDir('D', "APPS/TOOLS");
        machine.Reboot();
    }
};

TEST_F(PathTest, IsDirRestoresTheCurrentDirectoryOfTheCurrentDriveOnly) {
    // Starting in a folder that is none of the tested paths makes a directory left changed show up
    // in the Cwd check after each case, including those that fail.
    ASSERT_EQ(dos_chdir("C:\\KETTRIX"), 0);
    const std::pair<const char*, int16_t> cases[] = {
        {"C:\\WINDOWS", 1}, {"c:\\windows\\system", 1},
        {"C:\\", 1},        {"C:\\WINDOWS\\WIN.INI", 0},
        {"C:\\NONE", 0},    {"Q:\\", 0},
        {"C:\\A.B.C", 0},   {"", 0}};
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(ISDIR(path), expected) << path;
        EXPECT_EQ(Cwd(0), "C:\\KETTRIX") << path;
    }
    EXPECT_EQ(ISDIR(nullptr), 0);
    EXPECT_EQ(ISDIR("D:\\APPS\\TOOLS"), 1);
    EXPECT_EQ(Cwd(4), "D:\\APPS\\TOOLS"); // only the current drive's directory is restored
    EXPECT_EQ(Cwd(0), "C:\\KETTRIX");
}

TEST_F(PathTest, IsFileAcceptsFilesAndDirectories) {
    // A directory also gives 1, so a caller that wants only files must ask ISDIR as well.
    const std::pair<const char*, int16_t> cases[] = {{"C:\\WINDOWS\\WIN.INI", 1},
                                                     {"C:\\WINDOWS", 1},
                                                     {"C:\\WINDOWS\\NONE.INI", 0},
                                                     {"Q:\\X", 0},
                                                     {"C:\\NO\\WIN.INI", 0}};
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(ISFILE(path), expected) << path;
    }
    EXPECT_EQ(ISFILE(nullptr), 0);
}

TEST(GetFileNamePos, GivesTheLastBackslashAndTheLength) {
    // For C:\WINDOWS\WIN.INI the last backslash is at 10 and the length is 18, so the name starts
    // at 11 and has 7 characters. After a closing backslash, low + 1 equals the length and the
    // name is empty. 0xFFFF + 1 wraps to 0 only in 16-bit arithmetic.
    const std::tuple<const char*, WORD, WORD> cases[] = {
        {"C:\\WINDOWS\\WIN.INI", 10, 18},
        {"C:\\WINDOWS\\", 10, 11},
        {"C:\\", 2, 3},
        {"WIN.INI", 0xFFFF, 7}, // no backslash: the name starts at low + 1 = 0
        {"", 0xFFFF, 0},
    };
    for (const auto& [path, pos, length] : cases) {
        const uint32_t result = GETFILENAMEPOS(path);
        EXPECT_EQ(LOWORD(result), pos) << path;
        EXPECT_EQ(HIWORD(result), length) << path;
    }
}

TEST(Ordinals, TableListsTheNineEntriesInOrder) {
    const FGUTIL_EXPORT_ENTRY* table = FGUTIL_ORDINALS();
    // The fifth entry has no name but still needs a procedure, which is called below and must
    // return 0.
    const char* names[] = {"GETFILENAMEPOS", "ISWINDOWSFILE", "GETDRIVETYPEEX", "GETDLLS",  nullptr,
                           "ISDIR",          "ISFILE",        "CHECKDLL",       "CHECKFILE"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(table[i].ordinal, i + 1);
        EXPECT_STREQ(table[i].name ? table[i].name : "", names[i] ? names[i] : "");
        ASSERT_NE(table[i].proc, nullptr);
    }
    // An ordinal of 0 ends the table, so code can walk it without knowing the count.
    EXPECT_EQ(table[9].ordinal, 0);
    EXPECT_EQ(reinterpret_cast<int16_t (*)()>(table[4].proc)(), 0);
    // Ordinal n stands at index n - 1, so GETDRIVETYPEEX, ordinal 3, is at index 2.
    EXPECT_EQ(reinterpret_cast<void (*)(void)>(&GETDRIVETYPEEX), table[2].proc);
}

} // namespace
