// machine.ini: the default machine, every drive type, and errors that name file and line.
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/machine/config.h"
#include "tests/support/temp_machine.h"

namespace fs = std::filesystem;
using kettrix::machine::DriveKind;
using kettrix::machine::LoadMachineConfig;
using kettrix::machine::MachineError;

namespace {

// Feeds LoadMachineConfig with prefix folders prepared by the tests and checks either the
// configuration it returns or the MachineError it throws. WriteIni turns a text into a folder
// holding that text as machine.ini, and the load takes that folder as its argument. Two tests also
// go the other way, one through Reboot and one through WriteMachineConfig, and compare a second
// load with the state that was written. BadIniTest runs one body over a table of broken texts,
// each with the line and the reason its message must carry.
class ConfigTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine machine; // only for its temporary prefix folder

    // Works in a subfolder, so the text does not replace a machine.ini in the machine's own
    // prefix. The unnamed stream closes at the end of its statement, so the text is complete on
    // disk before a caller loads it. The folder name is fixed, so a second call in one test would
    // overwrite the first text.
    fs::path WriteIni(const std::string& text) {
        const fs::path prefix = machine.prefix() / "other";
        fs::create_directories(prefix);
        std::ofstream(prefix / "machine.ini") << text;
        return prefix;
    }
};

TEST_F(ConfigTest, FirstUseCreatesTheDefaultMachine) {
    // Deliberately not created here: a missing prefix counts as first use, while an existing one
    // without machine.ini is an error, as the last test checks.
    const fs::path prefix = machine.prefix() / "fresh";
    const auto config = LoadMachineConfig(prefix);
    EXPECT_TRUE(fs::is_directory(prefix / "drive_c/WINDOWS/SYSTEM"));
    EXPECT_TRUE(fs::is_directory(prefix / "drive_c/KETTRIX"));
    // Drives are indexed by letter from A = 0, so C is 2. The assertion stops the test before the
    // next lines dereference an empty slot.
    ASSERT_TRUE(config.drives[2]);
    EXPECT_EQ(config.drives[2]->kind, DriveKind::Fixed);
    EXPECT_EQ(config.drives[2]->host, prefix / "drive_c");
    EXPECT_EQ(config.windowsDir, "C:\\WINDOWS");
    EXPECT_EQ(config.systemDir, "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(config.path, "C:\\WINDOWS;C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(config.program, "C:\\KETTRIX\\KETTSCAN.EXE");
}

TEST_F(ConfigTest, ReadsEveryDriveTypeWithCommentsAndRelativeOrAbsoluteFolders) {
    // Mixes spellings the reader has to accept: a lower-case drive letter, a type in mixed case
    // and comments after values.
    const fs::path prefix = WriteIni("[drives]\n"
                                     "C = fixed, drive_c              ; type, host folder\n"
                                     "a = removable, floppy\n"
                                     "D = cdrom, /media/cdrom         ; types\n"
                                     "E = remote, net\n"
                                     "F = RamDisk, ram\n"
                                     "[windows]\n"
                                     "windows = D:\\WIN31\n"
                                     "system = D:\\WIN31\\SYSTEM\n"
                                     "path = C:\\DOS;d:\\win31   ; the DOS PATH the program sees\n"
                                     "program = C:\\TOOLS\\KETTSCAN.EXE\n");
    const auto config = LoadMachineConfig(prefix);
    EXPECT_EQ(config.drives[0]->kind, DriveKind::Removable);
    // A relative folder is joined to the prefix, so floppy becomes prefix / "floppy", while the
    // absolute /media/cdrom below stays as written.
    EXPECT_EQ(config.drives[0]->host, prefix / "floppy");
    EXPECT_EQ(config.drives[3]->kind, DriveKind::CdRom);
    EXPECT_EQ(config.drives[3]->host, fs::path("/media/cdrom"));
    EXPECT_EQ(config.drives[4]->kind, DriveKind::Remote);
    EXPECT_EQ(config.drives[5]->kind, DriveKind::RamDisk);
    // B has no line in the text, so its slot stays empty.
    EXPECT_FALSE(config.drives[1]);
    EXPECT_EQ(config.windowsDir, "D:\\WIN31");
    // The semicolon directly after C:\DOS belongs to the value, while the one after blanks starts
    // a comment. The blanks before that comment are dropped and the lower-case d: is kept.
    EXPECT_EQ(config.path, "C:\\DOS;d:\\win31");
    EXPECT_EQ(config.program, "C:\\TOOLS\\KETTSCAN.EXE");
}

TEST_F(ConfigTest, WrittenFilesReadBackTheSame) {
    auto& config = machine.config();
    machine.AddDrive('D', DriveKind::CdRom);
    config.drives[7] = kettrix::machine::DriveConfig{DriveKind::Remote, "/srv/share"};
    config.path = "C:\\WINDOWS;D:\\";
    // The drive in slot 7 and the path were changed only in the configuration in memory. The load
    // below reads the prefix again, so the comparison holds only if Reboot has brought them to the
    // file.
    machine.Reboot();
    const auto again = LoadMachineConfig(machine.prefix());
    for (std::size_t i = 0; i < 26; ++i) {
        // Compares presence first and stops on a difference, because the dereferences below need
        // both slots filled. It also catches a drive that appears in only one of the two.
        ASSERT_EQ(bool(again.drives[i]), bool(config.drives[i])) << i;
        if (config.drives[i]) {
            EXPECT_EQ(again.drives[i]->kind, config.drives[i]->kind);
            EXPECT_EQ(again.drives[i]->host, config.drives[i]->host);
        }
    }
    EXPECT_EQ(again.path, config.path);
}

TEST_F(ConfigTest, ImageDrivesNameTheirFileAndPartition) {
    const fs::path prefix = WriteIni("[drives]\n"
                                     "C = fixed, drive_c\n"
                                     "D = fixed, image:/home/ann/86box/win31.img\n"
                                     "E = fixed, IMAGE:disks/two.vhd#2   ; the second\n"
                                     "F = cdrom, image:cds/office.iso\n");
    const auto config = LoadMachineConfig(prefix);
    struct Expected {
        std::size_t drive;
        fs::path host;
        int partition;
        int line;
    };
    for (const Expected& e : {Expected{3, "/home/ann/86box/win31.img", 0, 3},
                              Expected{4, prefix / "disks/two.vhd", 2, 4},
                              Expected{5, prefix / "cds/office.iso", 0, 5}}) {
        ASSERT_TRUE(config.drives[e.drive]) << e.drive;
        EXPECT_TRUE(config.drives[e.drive]->image);
        EXPECT_EQ(config.drives[e.drive]->host, e.host);
        EXPECT_EQ(config.drives[e.drive]->partition, e.partition);
        EXPECT_EQ(config.drives[e.drive]->line, e.line);
    }
    // C names a plain folder in the same text, so the image mark must be set per drive.
    EXPECT_FALSE(config.drives[2]->image);
    auto written = config;
    // The copy is written under its own prefix, which leaves the first machine.ini as it was.
    written.prefix = machine.prefix() / "written";
    fs::create_directories(written.prefix);
    kettrix::machine::WriteMachineConfig(written);
    const auto again = LoadMachineConfig(written.prefix);
    // A bare disks/two.vhd would now resolve below the second prefix. The host must still lead
    // into the first one, so writing may not lose where a relative name was anchored.
    EXPECT_EQ(again.drives[4]->host, prefix / "disks/two.vhd");
    EXPECT_EQ(again.drives[4]->partition, 2);
    EXPECT_TRUE(again.drives[5]->image);
}

struct BadIni {
    const char* text;
    const char* where;  // ":<line>:" expected in the message
    const char* reason; // part of the message
};

// GoogleTest finds this overload through the argument's namespace and shows the reason as the
// parameter's value, where it would otherwise print the raw bytes of the struct.
void PrintTo(const BadIni& bad, std::ostream* out) {
    *out << bad.reason;
}

class BadIniTest : public ConfigTest, public ::testing::WithParamInterface<BadIni> {};

TEST_P(BadIniTest, NamesFileLineAndReason) {
    const fs::path prefix = WriteIni(GetParam().text);
    try {
        LoadMachineConfig(prefix);
        // Reached only when the load returns normally; without it, an accepted text would pass the
        // test unnoticed.
        FAIL() << "accepted";
    } catch (const MachineError& e) {
        // The file name and the place are checked as one piece, such as machine.ini:2:, so the
        // line number has to follow the path directly.
        EXPECT_THAT(e.what(),
                    ::testing::HasSubstr((prefix / "machine.ini").string() + GetParam().where));
        EXPECT_THAT(e.what(), ::testing::HasSubstr(GetParam().reason));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadIniTest,
    ::testing::Values(BadIni{"[drives]\nC = floppy, x\n", ":2:", "unknown type 'floppy'"},
                      BadIni{"[drives]\nCD = fixed, x\n", ":2:", "not a single letter"},
                      BadIni{"[drives]\nC = fixed\n", ":2:", "type, host folder"},
                      BadIni{"[drives]\nC = fixed,\n", ":2:", "no host folder"},
                      BadIni{"[drives]\nC = fixed, a\nc = fixed, b\n", ":3:", "defined twice"},
                      BadIni{"[drive]\nC = fixed, a\n", ":2:", "unknown section"},
                      BadIni{"[windows]\nwindir = C:\\WINDOWS\n", ":2:", "unknown key"},
                      BadIni{"[windows]\nwindows = WINDOWS\n", ":2:", "full DOS path"},
                      BadIni{"[drives]\nthis line has no equals sign\n", ":2:", "malformed line"},
                      BadIni{"[drives]\nD = fixed, image:a.img#0\n", ":2:", "no partition number"},
                      BadIni{"[drives]\nD = fixed, image:a.img#x\n", ":2:", "no partition number"},
                      BadIni{"[drives]\nD = fixed, image:\n", ":2:", "no image file"}));

TEST_F(ConfigTest, MissingIniInAnExistingPrefixIsAnError) {
    const fs::path prefix = machine.prefix() / "empty";
    fs::create_directories(prefix);
    // The matcher needs something to call, so the load is wrapped in a lambda and its exception is
    // caught and examined by the matcher.
    EXPECT_THAT([&] { LoadMachineConfig(prefix); },
                ::testing::ThrowsMessage<MachineError>(::testing::HasSubstr("cannot be opened")));
}

} // namespace
