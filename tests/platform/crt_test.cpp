// The run-time library on DOS paths: current directories per drive, directories, streams and
// the search along PATH.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/win16.h"
#include "tests/support/temp_machine.h"

using kettrix::machine::DriveKind;

namespace {

// Calls the dos_ functions on a temporary machine whose files are laid out from the host side,
// then checks results, errno and in places the host folder itself. Cwd and Search wrap the two
// calls that fill a caller's buffer, so their answers compare as strings. Added drives and a
// changed PATH are followed by Reboot before a test relies on them. Current directories and files
// carry over from step to step within a test, so its lines cannot be reordered freely.
class CrtTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine machine;

    // Drive 0 means the current drive and letters count from 1, so 3 is C and 4 is D. A failure
    // gives a text that no DOS path can equal.
    std::string Cwd(int drive = 0) {
        char buffer[MAX_DOS_PATH];
        return dos_getdcwd(drive, buffer, sizeof buffer) ? buffer : "<error>";
    }
    // The buffer is not set beforehand, so a search without result has to store an empty string
    // itself.
    std::string Search(const char* name) {
        char found[MAX_DOS_PATH];
        dos_searchenv(name, "PATH", found);
        return found;
    }
};

TEST_F(CrtTest, EachDriveKeepsItsOwnCurrentDirectory) {
    machine.AddDrive('D', DriveKind::Fixed);
    machine.MakeDir('D', "WORK");
    machine.Reboot();
    EXPECT_EQ(Cwd(), "C:\\");
    ASSERT_EQ(dos_chdir("C:\\KETTRIX"), 0);
    // Changes only the directory remembered for D; the current drive stays C, as the next check
    // shows.
    ASSERT_EQ(dos_chdir("D:\\WORK"), 0);
    EXPECT_EQ(Cwd(), "C:\\KETTRIX");
    EXPECT_EQ(Cwd(4), "D:\\WORK");
    EXPECT_EQ(dos_chdir("C:\\NONE"), -1);
    // The failed change just above must leave C's directory where it was.
    EXPECT_EQ(Cwd(3), "C:\\KETTRIX");
}

TEST_F(CrtTest, MakesDirectories) {
    EXPECT_EQ(dos_mkdir("C:\\KETTRIX\\SAVE"), 0);
    EXPECT_EQ(dos_mkdir("C:\\KETTRIX\\SAVE"), -1);
    EXPECT_EQ(dos_access("C:\\KETTRIX\\SAVE", 0), 0);
    // Only the last part of a path is created; a missing parent is an error.
    EXPECT_EQ(dos_mkdir("C:\\NONE\\SAVE"), -1);
}

TEST_F(CrtTest, StreamsOpenFilesButNotDirectories) {
    machine.WriteFile('C', "KETTRIX/X.BIN", "xyz");
    std::FILE* fp = dos_fopen("C:\\KETTRIX\\X.BIN", "rb");
    ASSERT_NE(fp, nullptr);
    char buffer[4] = {};
    EXPECT_EQ(std::fread(buffer, 1, 3, fp), 3u);
    std::fclose(fp);
    EXPECT_STREQ(buffer, "xyz");
    // On Linux a plain fopen in read mode succeeds on a directory, so the DOS layer has to refuse
    // it itself.
    EXPECT_EQ(dos_fopen("C:\\KETTRIX", "rb"), nullptr);
    EXPECT_EQ(dos_fopen("C:\\KETTRIX\\NONE.BIN", "rb"), nullptr);
    fp = dos_fopen("C:\\KETTRIX\\NEW.BIN", "wb");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    EXPECT_EQ(dos_access("C:\\KETTRIX\\NEW.BIN", 0), 0);
}

TEST_F(CrtTest, RenameTakesOnlyAFreeNameOnTheSameDrive) {
    machine.WriteFile('C', "KETTRIX/NEW.TMP", "new");
    machine.WriteFile('C', "KETTRIX/OLD.DAT", "old");
    // A host rename would silently replace the old file. Here the taken name is an error, and a
    // caller who wants to replace a file removes it first, as the next steps do.
    ASSERT_EQ(dos_rename("C:\\KETTRIX\\NEW.TMP", "C:\\KETTRIX\\OLD.DAT"), -1);
    EXPECT_EQ(errno, EEXIST);
    ASSERT_EQ(dos_remove("C:\\KETTRIX\\OLD.DAT"), 0);
    ASSERT_EQ(dos_rename("C:\\KETTRIX\\NEW.TMP", "C:\\KETTRIX\\OLD.DAT"), 0);
    EXPECT_EQ(dos_access("C:\\KETTRIX\\NEW.TMP", 0), -1);
    char buffer[4] = {};
    std::FILE* fp = dos_fopen("C:\\KETTRIX\\OLD.DAT", "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(std::fread(buffer, 1, 3, fp), 3u);
    std::fclose(fp);
    EXPECT_STREQ(buffer, "new");
    machine.AddDrive('D', DriveKind::Fixed);
    machine.Reboot();
    EXPECT_EQ(dos_rename("C:\\KETTRIX\\OLD.DAT", "D:\\OLD.DAT"), -1);
    // Succeeds only because the refused rename to D left the file in place.
    EXPECT_EQ(dos_remove("C:\\KETTRIX\\OLD.DAT"), 0);
    EXPECT_EQ(dos_remove("C:\\KETTRIX\\OLD.DAT"), -1);
}

TEST_F(CrtTest, RemovePlainTakesAFileButNeverALinkOrWhatItLeadsTo) {
    machine.WriteFile('C', "KETTRIX/OLD.TMP", "stale");
    machine.WriteFile('C', "APPS/LIB.DLL", "a module");
    // The link's target lies on the same drive, so the refusal below comes from its being a link
    // and not from leading out of the drive.
    std::filesystem::create_symlink(machine.Host('C', "APPS/LIB.DLL"),
                                    machine.Host('C', "KETTRIX/LINK.TMP"));
    machine.MakeDir('C', "KETTRIX/DIR.TMP");
    EXPECT_EQ(dos_removeplain("C:\\KETTRIX\\OLD.TMP"), 0);
    EXPECT_FALSE(std::filesystem::exists(machine.Host('C', "KETTRIX/OLD.TMP")));
    for (const char* path : {"C:\\KETTRIX\\LINK.TMP", "C:\\KETTRIX\\DIR.TMP"}) {
        SCOPED_TRACE(path);
        // Cleared first, so the EACCES checked below must come from this call and not from an
        // earlier one.
        errno = 0;
        EXPECT_EQ(dos_removeplain(path), -1);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(machine.Host('C', "KETTRIX/LINK.TMP")));
    EXPECT_TRUE(std::filesystem::is_directory(machine.Host('C', "KETTRIX/DIR.TMP")));
    EXPECT_TRUE(std::filesystem::exists(machine.Host('C', "APPS/LIB.DLL")));
    EXPECT_EQ(dos_removeplain("C:\\KETTRIX\\OLD.TMP"), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(CrtTest, SearchLooksInTheCurrentDirectoryThenAlongPathKeepingTheLetterCase) {
    // Holds an empty entry and one with a closing backslash in lower case. The search has to pass
    // over the first and add no second backslash to the other.
    machine.config().path = "C:\\LIBS;;c:\\lower\\;C:\\WINDOWS\\SYSTEM";
    machine.Reboot();
    machine.WriteFile('C', "LIBS/FIRST.DLL", "x");
    machine.WriteFile('C', "LOWER/SECOND.DLL", "x");
    machine.WriteFile('C', "WINDOWS/SYSTEM/FIRST.DLL", "x");
    machine.WriteFile('C', "KETTRIX/SAVE/FIRST.DLL", "x");
    machine.MakeDir('C', "LIBS/ADIR.DLL");
    // Three folders hold this name. LIBS wins over SYSTEM by its place in PATH, and the copy in
    // SAVE counts only once that is the current directory.
    EXPECT_EQ(Search("FIRST.DLL"), "C:\\LIBS\\FIRST.DLL");
    EXPECT_EQ(Search("SECOND.DLL"), "c:\\lower\\SECOND.DLL");
    // LIBS is on the path, but the entry of that name is a directory and does not count as found.
    EXPECT_EQ(Search("ADIR.DLL"), "");
    EXPECT_EQ(Search("NONE.DLL"), "");
    ASSERT_EQ(dos_chdir("C:\\KETTRIX\\SAVE"), 0);
    EXPECT_EQ(Search("FIRST.DLL"), "C:\\KETTRIX\\SAVE\\FIRST.DLL");
    ASSERT_EQ(dos_chdir("C:\\LIBS"), 0);
    machine.WriteFile('C', "ROOT.DLL", "x");
    ASSERT_EQ(dos_chdir("C:\\"), 0);
    // The root already ends in a backslash, so joining must not give C:\\ROOT.DLL with two of
    // them.
    EXPECT_EQ(Search("ROOT.DLL"), "C:\\ROOT.DLL");
    // The variable is found by a lower-case name, and its value comes back exactly as configured,
    // empty entry included.
    EXPECT_STREQ(dos_getenv("path"), "C:\\LIBS;;c:\\lower\\;C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(dos_getenv("WINDIR"), nullptr);
}

} // namespace
