// No race leads a DOS path out of its drive: a folder swapped for a link to the outside while the
// platform reads, lists, changes and deletes its files reaches nothing outside.
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>

#include "platform/machine/confined.h"
#include "platform/machine/store.h"
#include "platform/win16.h"
#include "tests/support/temp_machine.h"

namespace fs = std::filesystem;

namespace {

// Z.DLL exists only outside until the platform creates it inside.
constexpr const char* kSentinels[] = {"X.DLL", "Y.DLL", "Z.DLL", "ONLYOUT.DLL"};

// Reads the host file directly and not through the DOS calls, so the sentinel checks do not depend
// on the code under test. A file that cannot be opened gives an empty string.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads up to 64 bytes through the DOS layer. A refused open gives an empty string, which the swap
// test takes as a fair answer, since only the text "outside" counts as a leak.
std::string StreamBytes(const char* dosPath) {
    std::FILE* stream = dos_fopen(dosPath, "rb");
    if (!stream) {
        return {};
    }
    char buffer[64] = {};
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream);
    std::fclose(stream);
    return std::string(buffer, got);
}

// Sets two folders against each other: D on drive C with files holding "inside", and a sentinel
// folder off the drive whose files hold "outside". L on drive C is a link to the sentinels, ready
// to change places with D. After its attempts a test calls ExpectSentinelsUntouched to look for
// changes that leaked out.
class ConfinementTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine machine;
    // Must stay below machine, because members are initialised in order of declaration and this
    // one asks machine for its prefix.
    fs::path outside = machine.prefix() / "outside";

    void SetUp() override {
        // The sentinel tree: the same names as inside, other bytes, and one name of its own.
        fs::create_directories(outside);
        for (const char* name : kSentinels) {
            std::ofstream(outside / name) << "outside";
        }
        machine.WriteFile('C', "D/X.DLL", "inside");
        machine.WriteFile('C', "D/Y.DLL", "inside");
        fs::create_symlink(outside, machine.Host('C', "L"));
    }

    void ExpectSentinelsUntouched() {
        for (const char* name : kSentinels) {
            const fs::path file = outside / name;
            ASSERT_TRUE(fs::exists(file)) << name << " was deleted";
            EXPECT_EQ(Bytes(file), "outside") << name;
            struct stat st;
            ASSERT_EQ(stat(file.c_str(), &st), 0);
            // The swap test sets read-only and hidden through the DOS path, so a lost write bit
            // here would mean the change went through the link.
            EXPECT_NE(st.st_mode & S_IWUSR, 0u) << name << " was made read-only";
            // With no buffer and size 0 the call only asks for the attribute's length; a negative
            // result means there is none to read.
            EXPECT_LT(getxattr(file.c_str(), "user.DOSATTRIB", nullptr, 0), 0)
                << name << " got DOS attributes";
        }
        // The loop above only sees the known names; the count also catches a file newly created
        // outside.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()),
                  std::size(kSentinels));
    }
};

TEST_F(ConfinementTest, AFolderSwappedForALinkInALoopLeadsNowhereOutside) {
    const fs::path real = machine.Host('C', "D");
    const fs::path link = machine.Host('C', "L");
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            // RENAME_EXCHANGE swaps both names in one atomic step, so D is at each moment either
            // the real folder or the link, and never missing.
            renameat2(AT_FDCWD, real.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
        }
    });
    int seenOutside = 0;
    // Calls may fail in a round that meets the link, so their errors are not checked. Only bytes
    // or names from outside are counted.
    for (int round = 0; round < 3000; ++round) {
        if (StreamBytes("C:\\D\\X.DLL") == "outside") {
            ++seenOutside;
        }
        OFSTRUCT of;
        const HFILE file = OpenFile("C:\\D\\Y.DLL", &of, OF_READ);
        if (file != HFILE_ERROR) {
            char buffer[16] = {};
            // "outside" has 7 bytes and "inside" 6. The buffer starts as zeros and one byte is
            // held back from the read, so the text is always terminated.
            if (_lread(file, buffer, sizeof buffer - 1) == 7 && std::string(buffer) == "outside") {
                ++seenOutside;
            }
            _lclose(file);
        }
        find_t info;
        for (unsigned found = dos_findfirst("C:\\D\\*.*", _A_NORMAL, &info); found == 0;
             found = dos_findnext(&info)) {
            // The other sentinel names may also exist inside, so only this one proves that the
            // listing came from outside.
            if (std::string(info.name) == "ONLYOUT.DLL") {
                ++seenOutside;
            }
        }
        dos_setfileattr("C:\\D\\X.DLL", _A_RDONLY | _A_HIDDEN);
        // Clears the attributes again, so the next round starts from an ordinary file.
        dos_setfileattr("C:\\D\\X.DLL", _A_NORMAL);
        if (std::FILE* stream = dos_fopen("C:\\D\\Z.DLL", "wb")) {
            // A write that followed the link would change the outer Z.DLL to "inside", and the
            // removal below would delete it; the final sentinel check shows either.
            std::fputs("inside", stream);
            std::fclose(stream);
        }
        dos_remove("C:\\D\\Z.DLL");
    }
    // Must come before the join, as the swapper loops until it sees the flag.
    stop = true;
    swapper.join();
    EXPECT_EQ(seenOutside, 0);
    ExpectSentinelsUntouched();
}

TEST_F(ConfinementTest, ASubfolderEnteredThroughItsParentsHandleIsNeverALinkOrAWayOut) {
    fs::create_directories(machine.Host('C', "D/SUB"));
    // O_PATH gives a handle that stands for the folder without opening it for reading, which is
    // enough as a starting point for lookups.
    const kettrix::machine::Fd folder(open(machine.Host('C', "D").c_str(), O_PATH | O_DIRECTORY));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(kettrix::machine::OpenSubfolder(folder.get(), "SUB", O_RDONLY));
    fs::create_directory_symlink(outside, machine.Host('C', "D/OUT"));
    // The names cover a link to a folder, both dot names, an empty name, a path of more than one
    // part and a plain file.
    for (const char* name : {"OUT", "..", ".", "", "SUB/..", "X.DLL"}) {
        EXPECT_FALSE(kettrix::machine::OpenSubfolder(folder.get(), name)) << name;
    }
}

// The root's /proc stands for any mount point below a folder of a drive.
TEST_F(ConfinementTest, ASubfolderThatIsAMountPointIsRefusedWhereTheWalkStaysOnItsParentsMount) {
    struct stat root;
    struct stat proc;
    // A mount point shows as a device number different from its parent's. Without that difference
    // there is nothing to refuse, so the test is skipped.
    if (stat("/", &root) != 0 || stat("/proc", &proc) != 0 || root.st_dev == proc.st_dev) {
        GTEST_SKIP() << "no mount point at /proc";
    }
    const kettrix::machine::Fd folder(open("/", O_PATH | O_DIRECTORY));
    ASSERT_TRUE(folder);
    using kettrix::machine::Mounts;
    using kettrix::machine::OpenSubfolder;
    EXPECT_TRUE(OpenSubfolder(folder.get(), "proc", O_RDONLY, Mounts::Cross));
    const kettrix::machine::Fd stayed = OpenSubfolder(folder.get(), "proc", O_RDONLY, Mounts::Stay);
    // Saved at once, because the checks that follow may themselves change errno.
    const int stayError = errno;
    EXPECT_FALSE(stayed);
    EXPECT_TRUE(stayError == EXDEV || stayError == ENOSYS) << stayError; // ENOSYS: no openat2

    fs::create_directories(machine.Host('C', "D/SUB"));
    fs::create_directory_symlink(outside, machine.Host('C', "D/OUT"));
    const kettrix::machine::Fd drive(open(machine.Host('C', "D").c_str(), O_PATH | O_DIRECTORY));
    ASSERT_TRUE(drive);
    // With ENOSYS a refusal says nothing about mounts, so an ordinary subfolder is expected to
    // open only where /proc was refused for being another mount. The refusals below are expected
    // in both cases.
    if (stayError == EXDEV) {
        EXPECT_TRUE(OpenSubfolder(drive.get(), "SUB", O_RDONLY, Mounts::Stay));
    }
    for (const char* name : {"OUT", "..", ".", "", "SUB/.."}) {
        EXPECT_FALSE(OpenSubfolder(drive.get(), name, O_PATH, Mounts::Stay)) << name;
    }
}

TEST_F(ConfinementTest, AFolderSwappedForALinkWithinARunIsNotListedFromOutside) {
    // Lives to the end of the test, so the swap below happens within the same run as the first
    // listing.
    const kettrix::machine::RunScope run;
    find_t info;
    ASSERT_EQ(dos_findfirst("C:\\*.*", _A_SUBDIR, &info), 0u); // the root, listed and held
    // D is moved away only after the root was listed, and a link takes its name. What was listed
    // as a folder is now a way out.
    fs::rename(machine.Host('C', "D"), machine.Host('C', "E"));
    fs::create_directory_symlink(outside, machine.Host('C', "D"));
    // An error is as good as a listing from inside: if the first call fails, the loop body does
    // not run.
    for (unsigned found = dos_findfirst("C:\\D\\*.*", _A_NORMAL, &info); found == 0;
         found = dos_findnext(&info)) {
        EXPECT_NE(std::string(info.name), "ONLYOUT.DLL");
    }
    ExpectSentinelsUntouched();
}

} // namespace
