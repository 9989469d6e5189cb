// A rebuild takes what WINLOADS.DAT knew of a folder whose other files kept their names and
// stamps, and tests every other file of a folder where anything changed: a rebuild with the file
// ends with what a rebuild that knows nothing finds, on small trees and on random changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/disk_image.h"
#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kettrix::testing::NeModule;
using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The file's bytes replaced in place (same inode), its times set back to what they were: only
// the change time tells.
void RewriteInPlace(const fs::path& file, const std::string& bytes) {
    struct stat before;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    ASSERT_EQ(static_cast<std::size_t>(before.st_size), bytes.size());
    WriteBytes(file, bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat after;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

class RebuildKnowledgeTest : public ::testing::Test {
public:
    RebuildKnowledgeTest() {
        Write("WINDOWS/SYSTEM/KRNL386.EXE", NeModule("KERNEL", {}));
        Write("WINDOWS/SYSTEM/SNDLIB.DLL", NeModule("SNDLIB", {"KERNEL"}));
        Write("WINDOWS/SYSTEM/SNDLIA.DLL", NeModule("SNDLIA", {"KERNEL"}));
        Write("WINDOWS/SYSTEM/SND.DRV", NeModule("SND", {"KERNEL", "SNDLIB"}));
        Write("WINDOWS/SYSTEM/README.TXT", "not a module");
        Write("WINDOWS/STARS.SCR", NeModule("STARS", {"SNDLIB"}));
        Write("DRIVERS/REAL.DLL", NeModule("REAL", {"SNDLIB"}));
        fs::create_symlink("REAL.DLL", Host("DRIVERS/LINKED.DRV"));
        Write("DRIVERS/NOTES.TXT", "text");
    }

    ToolRun Run(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args);
    }
    void Rebuild() {
        const ToolRun run = Run({"rebuild"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    fs::path Host(const std::string& relative) const { return m_machine.Host('C', relative); }
    void Write(const std::string& relative, const std::string& bytes) {
        m_machine.WriteFile('C', relative, bytes);
    }

    kettrix::testing::TempMachine& Machine() { return m_machine; }
    fs::path LoadsFile() const { return Host("KETTRIX/WINLOADS.DAT"); }
    std::string Loads() const { return ReadBytes(LoadsFile()); }

    // Gives the first import of `path` in WINLOADS.DAT another name: a rebuild that takes the
    // folder keeps it, one that tests the folder again finds the file's own.
    void Tamper(const std::string& path) {
        std::string loads = Loads();
        const std::string line = "F " + path + "\nI ";
        const std::size_t at = loads.find(line);
        ASSERT_NE(at, std::string::npos) << loads;
        const std::size_t name = at + line.size();
        loads.replace(name, loads.find('\t', name) - name, "TAMPERED");
        WriteBytes(LoadsFile(), loads);
    }

    // What a rebuild that knows nothing ends with: WINLOADS.DAT damaged first (cut before its
    // end line), so that the program's folder holds the same names.
    std::string RebuildKnowingNothing() {
        const std::string loads = Loads();
        WriteBytes(LoadsFile(), loads.substr(0, loads.rfind("END")));
        Rebuild();
        return Loads();
    }

private:
    kettrix::testing::TempMachine m_machine;
};

TEST_F(RebuildKnowledgeTest, ARebuildAfterARebuildLeavesTheFileAndTheReportsAsTheyWere) {
    Rebuild();
    Rebuild();
    const std::string loads = Loads();
    const ToolRun unused = Run({"unused", "--all"});
    EXPECT_NE(loads.find("F C:\\DRIVERS\\LINKED.DRV\n"), std::string::npos) << loads;
    Rebuild();
    EXPECT_EQ(Loads(), loads);
    EXPECT_EQ(Run({"unused", "--all"}).out, unused.out);
    EXPECT_EQ(RebuildKnowingNothing(), loads);
}

TEST_F(RebuildKnowledgeTest, AFolderWhoseFilesKeptTheirStampsIsTakenAsItWasKnown) {
    Rebuild();
    Tamper("C:\\WINDOWS\\SYSTEM\\SND.DRV");
    Rebuild();
    EXPECT_NE(Loads().find("F C:\\WINDOWS\\SYSTEM\\SND.DRV\nI TAMPERED\t\n"), std::string::npos)
        << Loads();
}

// FNV-1a, as the folder lines hash names and stamps.
std::uint64_t Fnv(std::uint64_t hash, const void* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
    }
    return hash;
}

// The folder lines keep their form from one version to the next: the names' hash over each
// other file's DOS name and a line break, from 0; the stamps' hash from FNV's offset basis over
// the same with the file's size, modification and change times (seconds, nanoseconds) and inode
// as eight bytes each, low byte first.
TEST_F(RebuildKnowledgeTest, AFolderLineHashesTheNamesAndTheStampsOfItsOtherFiles) {
    Rebuild();
    struct stat st;
    ASSERT_EQ(stat(Host("WINDOWS/STARS.SCR").c_str(), &st), 0);
    const std::string name = "STARS.SCR\n";
    const std::uint64_t names = Fnv(0, name.data(), name.size());
    std::uint64_t stamps = Fnv(14695981039346656037ull, name.data(), name.size());
    for (const auto number :
         {static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_mtim.tv_sec),
          static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
          static_cast<std::uint64_t>(st.st_ctim.tv_sec),
          static_cast<std::uint64_t>(st.st_ctim.tv_nsec), static_cast<std::uint64_t>(st.st_ino)}) {
        const unsigned char bytes[8] = {
            static_cast<unsigned char>(number),       static_cast<unsigned char>(number >> 8),
            static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24),
            static_cast<unsigned char>(number >> 32), static_cast<unsigned char>(number >> 40),
            static_cast<unsigned char>(number >> 48), static_cast<unsigned char>(number >> 56)};
        stamps = Fnv(stamps, bytes, sizeof bytes);
    }
    const std::string line =
        "\nD C:\\WINDOWS\t" + std::to_string(names) + "\t" + std::to_string(stamps) + "\n";
    EXPECT_NE(Loads().find(line), std::string::npos) << line << Loads();
}

// A change to the tree after the first rebuild; the tampered file lies in the folder it changes.
struct ChangeCase {
    const char* name;
    const char* tampered;
    std::function<void(RebuildKnowledgeTest&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

const ChangeCase kChanges[] = {
    {"ADriverRewrittenInPlaceWithItsSizeAndTimes", "C:\\WINDOWS\\SYSTEM\\SND.DRV",
     [](RebuildKnowledgeTest& t) {
         RewriteInPlace(t.Host("WINDOWS/SYSTEM/SND.DRV"), NeModule("SND", {"KERNEL", "SNDLIA"}));
     }},
    {"ALinksTargetRewrittenInPlace", "C:\\DRIVERS\\LINKED.DRV",
     [](RebuildKnowledgeTest& t) {
         RewriteInPlace(t.Host("DRIVERS/REAL.DLL"), NeModule("REAL", {"SNDLIA"}));
     }},
    {"AFileAdded", "C:\\WINDOWS\\SYSTEM\\SND.DRV",
     [](RebuildKnowledgeTest& t) {
         t.Write("WINDOWS/SYSTEM/NEW.DRV", NeModule("NEW", {"SNDLIA"}));
     }},
    {"AFileRemoved", "C:\\WINDOWS\\SYSTEM\\SND.DRV",
     [](RebuildKnowledgeTest& t) { fs::remove(t.Host("WINDOWS/SYSTEM/README.TXT")); }},
    {"AFileRenamed", "C:\\WINDOWS\\SYSTEM\\SND.DRV",
     [](RebuildKnowledgeTest& t) {
         fs::rename(t.Host("WINDOWS/SYSTEM/SND.DRV"), t.Host("WINDOWS/SYSTEM/SOUND.DRV"));
     }},
    {"AFileMadeALink", "C:\\WINDOWS\\SYSTEM\\SND.DRV",
     [](RebuildKnowledgeTest& t) {
         fs::remove(t.Host("WINDOWS/SYSTEM/SND.DRV"));
         fs::create_symlink("../STARS.SCR", t.Host("WINDOWS/SYSTEM/SND.DRV"));
     }},
    {"AnOldFormWithoutStamps", "C:\\WINDOWS\\SYSTEM\\SND.DRV",
     [](RebuildKnowledgeTest& t) {
         std::istringstream lines(t.Loads());
         std::string old;
         for (std::string line; std::getline(lines, line);) {
             if (line.starts_with("KETTRIX WINLOADS")) {
                 line = "KETTRIX WINLOADS 2";
             } else if (line.starts_with("D ")) {
                 line = line.substr(0, line.find('\t', line.find('\t') + 1));
             }
             old += line + "\n";
         }
         WriteBytes(t.LoadsFile(), old);
     }},
    {"ADamagedFile", "C:\\WINDOWS\\SYSTEM\\SND.DRV",
     [](RebuildKnowledgeTest& t) {
         WriteBytes(t.LoadsFile(), t.Loads() + "D C:\\X\tnot a hash\n");
     }},
};

class RebuildKnowledgeChangeTest : public RebuildKnowledgeTest,
                                   public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RebuildKnowledgeChangeTest, TheNextRebuildFindsWhatARebuildKnowingNothingFinds) {
    Rebuild();
    Tamper(GetParam().tampered);
    GetParam().change(*this);
    Rebuild();
    const std::string loads = Loads();
    EXPECT_EQ(loads.find("TAMPERED"), std::string::npos) << loads;
    EXPECT_EQ(RebuildKnowingNothing(), loads);
}

INSTANTIATE_TEST_SUITE_P(Cases, RebuildKnowledgeChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RebuildKnowledgeTest, AnUpdateKeepsTheStampsOfAFolderItTakesForTheNextRebuildToCheck) {
    Rebuild();
    RewriteInPlace(Host("WINDOWS/SYSTEM/SND.DRV"), NeModule("SND", {"KERNEL", "SNDLIA"}));
    ASSERT_EQ(Run({"update"}).exitCode, 0);
    EXPECT_EQ(Run({"users", "C:\\WINDOWS\\SYSTEM\\SNDLIA.DLL"}).out, "");
    Rebuild();
    EXPECT_EQ(Run({"users", "C:\\WINDOWS\\SYSTEM\\SNDLIA.DLL"}).out,
              "C:\\WINDOWS\\SYSTEM\\SND.DRV imports it\n");
}

// An update that takes every folder by its names leaves a file it could load as it is, and
// writes anew one whose hash field is no 64-bit decimal number.
TEST_F(RebuildKnowledgeTest, AnUpdateLoadsEveryHashThatFitsAndNothingElse) {
    const struct {
        const char* stamps;
        bool loaded;
    } cases[] = {
        {"18446744073709551615", true},
        {"0", true},
        {"007", true},
        {"18446744073709551616", false},
        {"99999999999999999999", false},
        {"", false},
        {"+1", false},
        {"-1", false},
        {"1x", false},
        {" 1", false},
    };
    Rebuild();
    ASSERT_EQ(Run({"update"}).exitCode, 0); // the program's folder as the updates leave it
    const std::string loads = Loads();
    const std::size_t mark = loads.find("D C:\\WINDOWS\\SYSTEM\t");
    ASSERT_NE(mark, std::string::npos) << loads;
    const std::size_t stamps = loads.find('\t', loads.find('\t', mark) + 1) + 1;
    const std::size_t end = loads.find('\n', stamps);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamps);
        const std::string edited = loads.substr(0, stamps) + c.stamps + loads.substr(end);
        WriteBytes(LoadsFile(), edited);
        ASSERT_EQ(Run({"update"}).exitCode, 0);
        EXPECT_EQ(Loads(), c.loaded ? edited : loads);
    }
}

TEST_F(RebuildKnowledgeTest, AnImageDrivesFoldersHaveNoStampsAndAreTestedByEveryRebuild) {
    if (!kettrix::testing::HaveImageTools()) {
        GTEST_SKIP() << "mkfs.fat, mtools, qemu-img or genisoimage missing";
    }
    const fs::path folder = Machine().AddDrive('D', kettrix::machine::DriveKind::Fixed);
    fs::create_directories(folder / "DRV");
    WriteBytes(folder / "DRV" / "IMG.DRV", NeModule("IMG", {"SNDLIB"}));
    const auto disk = kettrix::testing::DiskImage::Partitioned(Machine().prefix() / "d.img",
                                                               {{16, 16 * 1024, "WIN31"}});
    disk.CopyTree(folder);
    Machine().config().drives[3] =
        kettrix::machine::DriveConfig{kettrix::machine::DriveKind::Fixed, disk.file(), true, 0};
    Machine().Reboot();
    Rebuild();
    Tamper("D:\\DRV\\IMG.DRV");
    Rebuild();
    const std::string loads = Loads();
    const std::size_t mark = loads.find("D D:\\DRV\t");
    ASSERT_NE(mark, std::string::npos) << loads;
    const std::string line = loads.substr(mark, loads.find('\n', mark) - mark);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 1) << line;
    EXPECT_NE(loads.find("F D:\\DRV\\IMG.DRV\nI SNDLIB\t"), std::string::npos) << loads;
}

// Rounds of random changes over random folders; each rebuild with the file must end where one
// that knows nothing ends.
TEST_F(RebuildKnowledgeTest, RandomChangesGiveTheSameKnowledgeAsARebuildKnowingNothing) {
    std::mt19937 random(23);
    const char* const imports[] = {"KERNEL", "SNDLIB", "SNDLIA"};
    const auto driver = [&](int n) {
        return NeModule("D" + std::to_string(n), {imports[random() % 3], imports[random() % 3]});
    };
    std::vector<std::string> files;
    for (int n = 0; n < 24; ++n) {
        files.push_back("R" + std::to_string(n % 5) + "/F" + std::to_string(n) +
                        (n % 3 == 0 ? ".TXT" : ".DRV"));
        Write(files.back(), n % 3 == 0 ? std::string("text") : driver(n));
    }
    Rebuild();
    for (int round = 0; round < 4; ++round) {
        for (int change = 0; change < 3; ++change) {
            const int n = static_cast<int>(random() % files.size());
            const fs::path file = Host(files[n]);
            switch (random() % 4) {
            case 0:
                if (const std::string bytes = driver(n);
                    fs::is_regular_file(fs::symlink_status(file)) &&
                    fs::file_size(file) == bytes.size()) {
                    RewriteInPlace(file, bytes);
                }
                break;
            case 1:
                fs::remove(file);
                break;
            case 2:
                Write(files[n], driver(n));
                break;
            default:
                fs::remove(file);
                fs::create_symlink(Host(files[(n + 1) % files.size()]), file);
                break;
            }
        }
        Rebuild();
        const std::string loads = Loads();
        EXPECT_EQ(RebuildKnowingNothing(), loads) << "round " << round;
    }
}

} // namespace
