// unused, missing, users and delete on a tree where Windows loads more than the list holds:
// drivers, an applet and a screen saver with libraries only they use, SYSTEM.INI and WIN.INI
// naming files, a display driver in another folder whose module name is DISPLAY.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kettrix::testing::NeModule;
using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;

// Builds a small Windows tree whose modules import each other by module name and whose INI files
// name further ones, then checks what unused, missing, users and delete say about it. WriteTree
// puts the files in place and runs rebuild, which comes before the commands under test. One table
// holds expected reports, another holds bad input that must give a warning and still leave a
// usable report. The remaining tests run several commands in a row on one machine, to see what a
// deletion or an update changes for the next command.
const char kSystemIni[] = "[boot]\r\n"
                          "display.drv=C:\\VIDEO\\SUPERVGA.DRV\r\n"
                          "drivers=mmboot.dll ; loaded at boot\r\n"
                          "\r\n"
                          "[drivers]\r\n"
                          "VIDC.IV41=vidc.dll\r\n"
                          "wave=snd.drv\r\n";
// The empty load= names no file. The Laser entry gives its driver as LASER, before the comma and
// without an extension, and must still be matched to LASER.DRV.
const char kWinIni[] = "[windows]\r\nload=\r\n\r\n[devices]\r\nLaser=LASER,LPT1:\r\n";

class WindowsLoadsTest : public ::testing::Test {
protected:
    ToolRun Run(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args);
    }

    // A file that rebuild should meet must be written before this call; one written later is news
    // that only a later command can find. The systemIni parameter replaces the whole text of
    // SYSTEM.INI, while the other files stay the same for each test.
    void WriteTree(const std::string& systemIni = kSystemIni) {
        Write("WINDOWS/SYSTEM/KRNL386.EXE", NeModule("KERNEL", {}));
        // DISPLAY is a module name and no file is called that: SUPERVGA.DRV in C:\VIDEO carries
        // it. The missing report must not name USER.EXE for this import.
        Write("WINDOWS/SYSTEM/USER.EXE", NeModule("USER", {"KERNEL", "GDI", "DISPLAY"}));
        Write("WINDOWS/SYSTEM/GDI.EXE", NeModule("GDI", {"KERNEL"}));
        Write("VIDEO/SUPERVGA.DRV", NeModule("DISPLAY", {"KERNEL", "GDI"}));
        Write("WINDOWS/SYSTEM/SND.DRV", NeModule("SND", {"KERNEL", "SNDLIB"}));
        Write("WINDOWS/SYSTEM/SNDLIB.DLL", NeModule("SNDLIB", {"KERNEL"}));
        Write("WINDOWS/SYSTEM/DESK.CPL", NeModule("DESK", {"USER", "CPLLIB"}));
        Write("WINDOWS/SYSTEM/CPLLIB.DLL", NeModule("CPLLIB", {}));
        Write("WINDOWS/STARS.SCR", NeModule("STARS", {"USER", "SAVLIB"}));
        // This library lies in WINDOWS itself and not in SYSTEM, so its importer, the screen
        // saver, and the library are both found outside the system folder.
        Write("WINDOWS/SAVLIB.DLL", NeModule("SAVLIB", {}));
        Write("WINDOWS/SYSTEM/MMBOOT.DLL", NeModule("MMBOOT", {}));
        Write("WINDOWS/SYSTEM/VIDC.DLL", NeModule("VIDC", {}));
        Write("WINDOWS/SYSTEM/LASER.DRV", NeModule("LASER", {"GDI"}));
        // No file in the tree has the module name GONE, which makes this driver the one line the
        // missing report expects.
        Write("WINDOWS/SYSTEM/BADDRV.DRV", NeModule("BADDRV", {"KERNEL", "GONE"}));
        // Nothing imports ORPHAN and no INI file names it, so it is the only library the unused
        // report may print on the full tree.
        Write("WINDOWS/SYSTEM/ORPHAN.DLL", NeModule("ORPHAN", {}));
        Write("WINDOWS/SYSTEM.INI", systemIni);
        Write("WINDOWS/WIN.INI", kWinIni);
        const ToolRun rebuild = Run({"rebuild"});
        // A failed assertion here leaves only WriteTree, not the calling test; the output of
        // rebuild is printed to explain what follows.
        ASSERT_EQ(rebuild.exitCode, 0) << rebuild.err;
    }

    void Write(const std::string& relative, const std::string& bytes) {
        m_machine.WriteFile('C', relative, bytes);
    }

    kettrix::testing::TempMachine m_machine;
};

struct ReportCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* out;           // the whole of standard output
    const char* errContains;   // in standard error; "" for anything
    bool bWithoutFile = false; // WINLOADS.DAT removed first: the report walks for itself
};

const ReportCase kReportCases[] = {
    {"UnusedKeepsWhatDriversAppletsSaversAndIniFilesUse",
     {"unused"},
     0,
     "C:\\WINDOWS\\SYSTEM\\ORPHAN.DLL\n",
     "5 libraries that Windows loads left out"},
    {"UnusedWithoutTheFileReadsTheDrives",
     {"unused"},
     0,
     "C:\\WINDOWS\\SYSTEM\\ORPHAN.DLL\n",
     "5 libraries that Windows loads left out",
     true},
    {"UnusedAllListsEveryLibrary",
     {"unused", "--all"},
     0,
     "C:\\WINDOWS\\SAVLIB.DLL\nC:\\WINDOWS\\SYSTEM\\CPLLIB.DLL\nC:\\WINDOWS\\SYSTEM\\MMBOOT.DLL\n"
     "C:\\WINDOWS\\SYSTEM\\ORPHAN.DLL\nC:\\WINDOWS\\SYSTEM\\SNDLIB.DLL\n"
     "C:\\WINDOWS\\SYSTEM\\VIDC.DLL\n",
     ""},
    {"MissingIsQuietAboutBootModulesAndNamesADriversMissingImport",
     {"missing"},
     0,
     "C:\\WINDOWS\\SYSTEM\\BADDRV.DRV: GONE\n",
     ""},
    {"UsersNamesTheDriverThatImportsTheLibrary",
     {"users", "C:\\WINDOWS\\SYSTEM\\SNDLIB.DLL"},
     0,
     "C:\\WINDOWS\\SYSTEM\\SND.DRV imports it\n",
     ""},
    {"UsersNamesTheApplet",
     {"users", "c:\\windows\\system\\cpllib.dll"},
     0,
     "C:\\WINDOWS\\SYSTEM\\DESK.CPL imports it\n",
     ""},
    {"UsersNamesTheScreenSaver",
     {"users", "C:\\WINDOWS\\SAVLIB.DLL"},
     0,
     "C:\\WINDOWS\\STARS.SCR imports it\n",
     ""},
    {"UsersNamesTheBootDriversEntry",
     {"users", "C:\\WINDOWS\\SYSTEM\\MMBOOT.DLL"},
     0,
     "C:\\WINDOWS\\SYSTEM.INI [boot] drivers\n",
     ""},
    {"UsersNamesTheDriversSectionEntry",
     {"users", "C:\\WINDOWS\\SYSTEM\\VIDC.DLL"},
     0,
     "C:\\WINDOWS\\SYSTEM.INI [drivers] VIDC.IV41\n",
     ""},
    {"UsersNamesTheDisplayDriverGivenByFullPath",
     {"users", "C:\\VIDEO\\SUPERVGA.DRV"},
     0,
     "C:\\WINDOWS\\SYSTEM.INI [boot] display.drv\n",
     ""},
    {"UsersNamesThePrinterDriverGivenWithoutExtension",
     {"users", "C:\\WINDOWS\\SYSTEM\\LASER.DRV"},
     0,
     "C:\\WINDOWS\\WIN.INI [devices] Laser\n",
     ""},
    {"UsersOfTheListsOwnLinks",
     {"users", "C:\\WINDOWS\\SYSTEM\\GDI.EXE"},
     0,
     "C:\\VIDEO\\SUPERVGA.DRV imports it\nC:\\WINDOWS\\SYSTEM\\LASER.DRV imports it\n",
     ""},
    {"UsersOfWhatNothingUsesIsExitOne", {"users", "C:\\WINDOWS\\SYSTEM\\ORPHAN.DLL"}, 1, "", ""},
    {"DeleteRefusesALibraryADriverUses",
     {"delete", "--yes", "C:\\WINDOWS\\SYSTEM\\SNDLIB.DLL"},
     1,
     "",
     "C:\\WINDOWS\\SYSTEM\\SNDLIB.DLL is in use (1 user): C:\\WINDOWS\\SYSTEM\\SND.DRV imports it"},
    {"DeleteRefusesALibrarySystemIniNames",
     {"delete", "--yes", "C:\\WINDOWS\\SYSTEM\\MMBOOT.DLL"},
     1,
     "",
     "C:\\WINDOWS\\SYSTEM.INI [boot] drivers; nothing deleted (--force deletes it)"},
    {"DeleteForceDeletesALibraryInUse",
     {"delete", "--yes", "--force", "C:\\WINDOWS\\SYSTEM\\SNDLIB.DLL"},
     0,
     "backup: C:\\KETTRIX\\SAVE\\SNDLIB.DLL\ndeleted C:\\WINDOWS\\SYSTEM\\SNDLIB.DLL\n",
     ""},
    {"DeleteOfWhatNothingUsesRunsAsBefore",
     {"delete", "--yes", "C:\\WINDOWS\\SYSTEM\\ORPHAN.DLL"},
     0,
     "backup: C:\\KETTRIX\\SAVE\\ORPHAN.DLL\ndeleted C:\\WINDOWS\\SYSTEM\\ORPHAN.DLL\n",
     ""},
};

class WindowsLoadsReportTest : public WindowsLoadsTest,
                               public ::testing::WithParamInterface<ReportCase> {};

TEST_P(WindowsLoadsReportTest, Reports) {
    const ReportCase& c = GetParam();
    WriteTree();
    // The file is removed after rebuild, so the report has to find the same five libraries without
    // it.
    if (c.bWithoutFile) {
        fs::remove(m_machine.Host('C', "KETTRIX/WINLOADS.DAT"));
    }
    const ToolRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, c.out) << run.err;
    // An empty errContains is found at position 0, so such rows accept whatever standard error
    // holds.
    EXPECT_NE(run.err.find(c.errContains), std::string::npos) << run.err;
}

// The row's name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WindowsLoadsReportTest, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsLoadsTest, ARefusedDeletionLeavesTheFileAndTheList) {
    WriteTree();
    // DESK.CPL imports CPLLIB, and --yes alone does not override that. A refusal must come before
    // any change: the file stays, no backup appears in SAVE and dump still lists the library.
    ASSERT_EQ(Run({"delete", "--yes", "C:\\WINDOWS\\SYSTEM\\CPLLIB.DLL"}).exitCode, 1);
    EXPECT_TRUE(fs::exists(m_machine.Host('C', "WINDOWS/SYSTEM/CPLLIB.DLL")));
    EXPECT_FALSE(fs::exists(m_machine.Host('C', "KETTRIX/SAVE/CPLLIB.DLL")));
    EXPECT_NE(Run({"dump"}).out.find("CPLLIB.DLL"), std::string::npos);
}

TEST_F(WindowsLoadsTest, AnUpdateFindsANewDriverAndTheReportsSeeADeletedLibraryGone) {
    WriteTree();
    // Written after rebuild, so the list does not know this driver yet. Until update runs,
    // ORPHAN.DLL has no user.
    Write("WINDOWS/SYSTEM/NEW.DRV", NeModule("NEW", {"ORPHAN"}));
    ASSERT_EQ(Run({"update"}).exitCode, 0);
    EXPECT_EQ(Run({"users", "C:\\WINDOWS\\SYSTEM\\ORPHAN.DLL"}).out,
              "C:\\WINDOWS\\SYSTEM\\NEW.DRV imports it\n");
    // SND.DRV still imports SNDLIB, hence --force. No rebuild or update follows, yet the missing
    // report must already name SND.DRV beside BADDRV.DRV.
    ASSERT_EQ(Run({"delete", "--yes", "--force", "C:\\WINDOWS\\SYSTEM\\SNDLIB.DLL"}).exitCode, 0);
    EXPECT_EQ(Run({"missing"}).out,
              "C:\\WINDOWS\\SYSTEM\\BADDRV.DRV: GONE\nC:\\WINDOWS\\SYSTEM\\SND.DRV: SNDLIB\n");
}

// Bad input: a warning that names the file (and line), and the rest of the report still works.
struct BadInputCase {
    const char* name;
    std::string systemIni;   // empty: no SYSTEM.INI at all
    const char* damagedFile; // written as a cut NE file; null for none
    // Looked for as a part of standard error, in the unused run and again in the missing run.
    const char* warning;
    const char* unusedOut;
};

// The warning counts 65539 characters: 2 for "x=", 65536 letters and the carriage return, without
// the line feed. This string must be defined above kBadInputs, which uses it while it is
// initialized.
const std::string kLongLine = "x=" + std::string(65536, 'a') + "\r\n";

const BadInputCase kBadInputs[] = {
    {"MissingSystemIni", "", nullptr, "C:\\WINDOWS\\SYSTEM.INI: not there",
     "C:\\WINDOWS\\SYSTEM\\MMBOOT.DLL\nC:\\WINDOWS\\SYSTEM\\ORPHAN.DLL\n"
     "C:\\WINDOWS\\SYSTEM\\VIDC.DLL\n"},
    {"BinarySystemIni", std::string("[boot]\r\ndrivers=mmboot.dll\0\x01\x02", 29), nullptr,
     "C:\\WINDOWS\\SYSTEM.INI: holds binary bytes",
     "C:\\WINDOWS\\SYSTEM\\MMBOOT.DLL\nC:\\WINDOWS\\SYSTEM\\ORPHAN.DLL\n"
     "C:\\WINDOWS\\SYSTEM\\VIDC.DLL\n"},
    {"ALineOf64KilobytesIsPassedOver", "[boot]\r\n" + kLongLine + kSystemIni, nullptr,
     "C:\\WINDOWS\\SYSTEM.INI:2: a line of 65539 characters", "C:\\WINDOWS\\SYSTEM\\ORPHAN.DLL\n"},
    {"ABootKeyNamingNoFile", "[boot]\r\nkeyboard.drv=nokbd.drv\r\n" + std::string(kSystemIni),
     nullptr,
     "C:\\WINDOWS\\SYSTEM.INI:2: [boot] keyboard.drv names nokbd.drv, which is found nowhere",
     "C:\\WINDOWS\\SYSTEM\\ORPHAN.DLL\n"},
    {"ADamagedDriver", kSystemIni, "WINDOWS/SYSTEM/CUT.DRV",
     "C:\\WINDOWS\\SYSTEM\\CUT.DRV: an NE file whose tables cannot be read",
     "C:\\WINDOWS\\SYSTEM\\ORPHAN.DLL\n"},
};

class WindowsLoadsBadInputTest : public WindowsLoadsTest,
                                 public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(WindowsLoadsBadInputTest, WarnsAndReportsTheRest) {
    const BadInputCase& c = GetParam();
    // Written before WriteTree, so rebuild meets the damaged driver as well and must still exit
    // with 0.
    if (c.damagedFile) {
        // Keeps the first 80 bytes. That must be enough for the tool to recognize an NE file,
        // since the warning speaks of tables it cannot read.
        Write(c.damagedFile, NeModule("CUT", {"KERNEL"}).substr(0, 0x50));
    }
    WriteTree(c.systemIni);
    // WriteTree has written an empty SYSTEM.INI and rebuild has run with it. Removing it only now
    // means the reports themselves must notice that it is gone.
    if (c.systemIni.empty()) {
        fs::remove(m_machine.Host('C', "WINDOWS/SYSTEM.INI"));
    }
    const ToolRun unused = Run({"unused"});
    EXPECT_EQ(unused.exitCode, 0) << unused.err;
    EXPECT_EQ(unused.out, c.unusedOut) << unused.err;
    EXPECT_NE(unused.err.find(c.warning), std::string::npos) << unused.err;
    // The second command must repeat the warning and still find the import that BADDRV.DRV lacks.
    const ToolRun missing = Run({"missing"});
    EXPECT_EQ(missing.exitCode, 0) << missing.err;
    EXPECT_NE(missing.out.find("C:\\WINDOWS\\SYSTEM\\BADDRV.DRV: GONE\n"), std::string::npos);
    EXPECT_NE(missing.err.find(c.warning), std::string::npos) << missing.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsLoadsBadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
