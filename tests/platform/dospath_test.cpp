// DOS paths on host folders: case-insensitive lookup, aliases, and no way out of a drive.
#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/machine/dospath.h"
#include "platform/machine/machine.h"
#include "platform/win16.h"
#include "tests/support/temp_machine.h"

namespace fs = std::filesystem;
using kettrix::machine::Current;

namespace {

// Covers two steps: ParseDosPath brings a text into its DOS form without looking at a disk, and
// the machine's Locate finds the host entry for a path, seen directly or through calls such as
// dos_access and dos_fopen. Most tests lay out host files and links first and then try DOS
// spellings on them. An alias depends on the other names in its folder, so those files are written
// before the first lookup. Where a test changes a folder after a lookup, that change is what it
// examines.
class DosPathTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine machine;

    // Mode 0 asks only whether the entry exists, so directories count as well as files.
    bool Exists(const char* dosPath) { return dos_access(dosPath, 0) == 0; }
};

TEST_F(DosPathTest, LookupsIgnoreLetterCaseAndMapBackToTheHostName) {
    const fs::path host = machine.WriteFile('C', "Progs/sub/Gdi.exe", "x");
    for (const char* spelling : {"C:\\PROGS\\SUB\\GDI.EXE", "c:\\progs\\sub\\gdi.exe",
                                 "C:/Progs/Sub/Gdi.Exe", "C:\\PROGS\\.\\SUB\\..\\SUB\\GDI.EXE"}) {
        const auto location = Current().Locate(spelling);
        EXPECT_EQ(location.error, 0u) << spelling;
        // The expected path is made canonical, so a link or dots in the temporary folder's own
        // path cannot fail the comparison.
        EXPECT_EQ(location.Host(), fs::canonical(host)) << spelling;
    }
}

TEST_F(DosPathTest, LongHostNamesAreReachedThroughTheirAlias) {
    machine.WriteFile('C', "WINDOWS/longfilename.dll", "1");
    // Both names shorten to LONGFI with the ending DLL and compete for the numbers. A capital L
    // sorts before a small one, so this file gets ~1 although it is written second.
    machine.WriteFile('C', "WINDOWS/LongFileNumberTwo.dll", "2");
    EXPECT_TRUE(Exists("C:\\WINDOWS\\LONGFI~1.DLL"));
    EXPECT_TRUE(Exists("C:\\WINDOWS\\LONGFI~2.DLL"));
    EXPECT_FALSE(Exists("C:\\WINDOWS\\LONGFI~3.DLL"));
    // Sorted by host name, so the aliases stay put whatever the order of creation was.
    EXPECT_EQ(Current().Locate("C:\\WINDOWS\\LONGFI~1.DLL").Host().filename(),
              "LongFileNumberTwo.dll");
}

TEST_F(DosPathTest, AnExactShortNameKeepsItsNameBesideALowerCaseTwin) {
    machine.WriteFile('C', "KETTRIX/a.dll", "lower");
    machine.WriteFile('C', "KETTRIX/A.DLL", "upper");
    // A.DLL is already a DOS name and keeps it, whichever case is asked for. The twin a.dll would
    // have the same name and is reached only by its alias.
    EXPECT_EQ(Current().Locate("C:\\KETTRIX\\a.dll").Host().filename(), "A.DLL");
    EXPECT_EQ(Current().Locate("C:\\KETTRIX\\A~1.DLL").Host().filename(), "a.dll");
}

TEST_F(DosPathTest, NothingOutsideTheDriveFolderIsReachable) {
    const fs::path outside = machine.prefix() / "secret.txt";
    std::ofstream(outside) << "secret";
    fs::create_symlink(outside, machine.Host('C', "KETTRIX/LINK.TXT"));
    fs::create_symlink("/etc", machine.Host('C', "ETC"));
    // Tries dots above the root, a link to a file, a link to a folder, and host paths with and
    // without a drive letter. Each is tested for existence and for opening, since a refusal by one
    // call does not prove the other.
    for (const char* path :
         {"C:\\..\\SECRET.TXT", "C:\\KETTRIX\\..\\..\\SECRET.TXT", "C:\\KETTRIX\\LINK.TXT",
          "C:\\ETC\\PASSWD", "/etc/passwd", "C:/../../../../etc/passwd"}) {
        EXPECT_FALSE(Exists(path)) << path;
        EXPECT_EQ(dos_fopen(path, "rb"), nullptr) << path;
    }
}

TEST_F(DosPathTest, LinksInsideTheDriveAreFollowed) {
    machine.WriteFile('C', "DATA/REAL.DLL", "x");
    fs::create_symlink(machine.Host('C', "DATA"), machine.Host('C', "ALIAS"));
    EXPECT_TRUE(Exists("C:\\ALIAS\\REAL.DLL"));
}

TEST_F(DosPathTest, ALinkBackIntoItsOwnChainIsNotADirectory) {
    machine.MakeDir('C', "A/B");
    // UP leads to A, which is among its own parents, and ROOT leads to the drive folder above it.
    // Followed, either would give paths without end.
    fs::create_symlink(machine.Host('C', "A"), machine.Host('C', "A/B/UP"));
    fs::create_symlink(machine.Host('C', ""), machine.Host('C', "A/ROOT"));
    EXPECT_FALSE(Exists("C:\\A\\B\\UP"));
    EXPECT_FALSE(Exists("C:\\A\\ROOT\\A"));
    find_t info;
    // A scan that goes down into subfolders would never finish if listing through the link worked.
    EXPECT_NE(dos_findfirst("C:\\A\\B\\UP\\*.*", _A_SUBDIR, &info), 0u);
}

TEST_F(DosPathTest, RememberedFoldersFollowChangesMadeOutsideTheMachine) {
    machine.WriteFile('C', "A/B/X.DLL", "first");
    // This lookup gives the machine folders to remember; without it the rename below would not
    // show whether an old answer is reused.
    ASSERT_EQ(Current().Locate("C:\\A\\B\\X.DLL").error, 0u);
    fs::rename(machine.Host('C', "A"), machine.Host('C', "MOVED"));
    EXPECT_FALSE(Exists("C:\\A\\B\\X.DLL"));
    EXPECT_TRUE(Exists("C:\\MOVED\\B\\X.DLL"));
    // The same DOS path now belongs to new folders. The answer must be the new file and not the
    // one that moved along with the old folder.
    const fs::path again = machine.WriteFile('C', "A/B/X.DLL", "second");
    EXPECT_EQ(Current().Locate("C:\\A\\B\\X.DLL").Host(), fs::canonical(again));
}

TEST_F(DosPathTest, AliasesStayWithTheirNamesWhenThePlatformChangesAFolder) {
    machine.WriteFile('C', "P/longname0", "file");
    machine.WriteFile('C', "P/longname1/X.DLL", "x");
    // This lookup settles the aliases: longname0 is ~1 and longname1 is ~2. Numbering afresh after
    // the removal below would turn ~2 into ~1, and a path already handed out would fail.
    ASSERT_TRUE(Exists("C:\\P\\LONGNA~2\\X.DLL"));
    ASSERT_EQ(dos_remove("C:\\P\\LONGNA~1"), 0);
    EXPECT_FALSE(Exists("C:\\P\\LONGNA~1"));
    EXPECT_TRUE(Exists("C:\\P\\LONGNA~2\\X.DLL"));
}

TEST_F(DosPathTest, InvalidPathsAreRefused) {
    // Gives a path of 303 characters. The others have a digit for a drive, two dots in a name,
    // wildcards and a letter without a drive.
    const std::string tooLong = "C:\\" + std::string(300, 'A');
    for (const std::string& path : {std::string("1:\\X"), std::string("C:\\A.B.C"),
                                    std::string("C:\\*.*"), tooLong, std::string("Q:\\X")}) {
        EXPECT_FALSE(Exists(path.c_str())) << path;
    }
}

TEST(DosPathParseTest, NamesTakeTheirDosFormAndDotsResolve) {
    // Stands for the current directories of the 26 drives. The cases all name a drive and start at
    // its root, so they do not depend on it.
    const std::array<kettrix::machine::DosPath, 26> unused{};
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\SYSTEM"},
        {"c:/windows/System/", "C:\\WINDOWS\\SYSTEM"},
        {"C:\\hyperlink.hyp", "C:\\HYPERLIN.HYP"},
        {"C:\\ABC.\\A.DLL", "C:\\ABC\\A.DLL"},
        {"C:\\A\\.\\B\\..\\C", "C:\\A\\C"},
        {"C:\\", "C:\\"},
        {"C:\\..", "<invalid>"},
        {"C:\\A*", "<invalid>"},
        {"C:\\A.B.C\\D", "<invalid>"},
    };
    for (const auto& [text, parsed] : cases) {
        // Names are cut to eight characters, so hyperlink becomes HYPERLIN, and an empty extension
        // loses its dot. A step above the root makes the whole path invalid instead of stopping at
        // the root.
        const auto path = kettrix::machine::ParseDosPath(text, 2, unused);
        EXPECT_EQ(path ? path->ToString() : "<invalid>", parsed) << text;
    }
}

TEST_F(DosPathTest, HostFilesGetADosPathOnTheirDriveOrOnAMountedOne) {
    machine.WriteFile('C', "WINDOWS/SYSTEM/long name.dll", "x");
    EXPECT_EQ(
        kettrix::machine::DosPathOfHostFile(machine.Host('C', "WINDOWS/SYSTEM/long name.dll")),
        "C:\\WINDOWS\\SYSTEM\\LONGNA~1.DLL");
    // This folder belongs to no configured drive. The file is therefore reached on Z, where only
    // its own name remains of the host path.
    const fs::path elsewhere = machine.prefix() / "loose" / "Tool.exe";
    fs::create_directories(elsewhere.parent_path());
    std::ofstream(elsewhere) << "x";
    const auto dosPath = kettrix::machine::DosPathOfHostFile(elsewhere);
    // Stops here when there is no DOS path, since the next lines dereference the result.
    ASSERT_TRUE(dosPath);
    EXPECT_EQ(*dosPath, "Z:\\TOOL.EXE");
    EXPECT_TRUE(Exists(dosPath->c_str()));
    EXPECT_EQ(GetDriveType(25), DRIVE_REMOVABLE); // never a drive the scans take
}

} // namespace
