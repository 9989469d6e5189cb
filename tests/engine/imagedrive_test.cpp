// The program's work on image drives: a rebuild over a disk image gives the list of the same tree
// in a folder, CD images are not scanned but read, and deleting from an image loses nothing.
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

#include "app/deletemodule.h"
#include "engine/speed/workers.h"
#include "engine_fixture.h"
#include "platform/backend/headless/headless.h"
#include "platform/machine/machine.h"
#include "tests/support/disk_image.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;
namespace machine = kettrix::machine;
using kettrix::testing::DiskImage;
using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;

namespace {

class ImageDriveEngineTest : public EngineTest {
protected:
    void SetUp() override {
        if (!kettrix::testing::HaveImageTools()) {
            GTEST_SKIP() << "mkfs.fat, mtools, qemu-img or genisoimage missing";
        }
        m_machine.AddDrive('D', machine::DriveKind::Fixed);
        // A small Windows tree on D:, with links inside the tree, to the system directory of C:
        // and along PATH.
        WriteModule('D', "WINDOWS/SYSTEM/GDI.EXE");
        WriteModule('D', "WINDOWS/SYSTEM/COMMDLG.DLL", {"GDI"});
        WriteModule('D', "WINDOWS/PROGMAN.EXE", {"COMMDLG", "SHELL"}, "uses VBRUN300.DLL");
        WriteModule('D', "APPS/VB/VBRUN300.DLL");
        WriteModule('D', "APPS/VB/GRID.VBX", {"VBRUN300"});
        WriteModule('D', "APPS/VB/LONG NAME.EXE", {"GRID"}, "and GRID.VBX");
        WriteModule('C', "WINDOWS/SYSTEM/SHELL.DLL");
        m_machine.config().path = "C:\\WINDOWS;D:\\WINDOWS\\SYSTEM;D:\\APPS\\VB";
        m_machine.Reboot();
    }

    // D:'s folder as a FAT16 hard disk with an MBR, put on D: in the folder's place.
    DiskImage ImageOfD() {
        auto disk =
            DiskImage::Partitioned(m_machine.prefix() / "d.img", {{16, 16 * 1024, "WIN31"}});
        disk.CopyTree(m_machine.Host('D'));
        m_machine.config().drives[3] =
            machine::DriveConfig{machine::DriveKind::Fixed, disk.file(), true, 0};
        m_machine.Reboot();
        return disk;
    }

    ToolRun Run(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args);
    }
};

TEST_F(ImageDriveEngineTest, ARebuildOverADiskImageGivesTheListOfTheSameTreeInAFolder) {
    Rebuild(m_list);
    const ListView fromFolder = View(m_list);
    const std::string fileFromFolder = FileBytes();
    ASSERT_EQ(fromFolder.size(), 7u);
    ASSERT_EQ(fromFolder.at("D:\\APPS\\VB\\LONGNA~1.EXE").uses,
              (std::set<std::string>{"D:\\APPS\\VB\\GRID.VBX"}));
    for (const std::string& format : {std::string(), std::string("vpc"), std::string("vmdk")}) {
        const auto disk = ImageOfD();
        if (!format.empty()) {
            m_machine.config().drives[3]->host = disk.Convert(format);
            m_machine.Reboot();
        }
        Rebuild(m_list);
        EXPECT_EQ(View(m_list), fromFolder) << format;
        EXPECT_EQ(FileBytes(), fileFromFolder) << format;
        m_machine.config().drives[3] =
            machine::DriveConfig{machine::DriveKind::Fixed, m_machine.prefix() / "drive_d"};
        m_machine.Reboot();
    }
}

// The image's reader serves one thread at a time: by default a run starts no workers then, while
// a number set in KETTRIX_JOBS still holds.
TEST_F(ImageDriveEngineTest, AFixedDiskInAnImageIsReadWithoutWorkers) {
    const JobsScope unset(nullptr);
    const unsigned nForFolders = RunWorkers().workers;
    const auto disk = ImageOfD();
    EXPECT_EQ(RunWorkers().workers, 1u);
    {
        const JobsScope jobs("4");
        EXPECT_EQ(RunWorkers().workers, 4u);
    }
    m_machine.config().drives[3] =
        machine::DriveConfig{machine::DriveKind::Fixed, m_machine.prefix() / "drive_d"};
    m_machine.Reboot();
    EXPECT_EQ(RunWorkers().workers, nForFolders);
}

TEST_F(ImageDriveEngineTest, ACdImageIsNotScannedButItsModulesAreRead) {
    WriteModule('C', "CD/SETUP/INSTALL.EXE", {"GDI"});
    kettrix::testing::MakeIsoImage(m_machine.Host('C', "CD"), m_machine.prefix() / "cd.iso",
                                   "SETUP");
    fs::remove_all(m_machine.Host('C', "CD"));
    m_machine.config().drives[4] =
        machine::DriveConfig{machine::DriveKind::CdRom, m_machine.prefix() / "cd.iso", true, 0};
    m_machine.Reboot();
    Rebuild(m_list);
    EXPECT_EQ(View(m_list).count("E:\\SETUP\\INSTALL.EXE"), 0u);
    EXPECT_EQ(View(m_list).size(), 7u);
    const ToolRun info = Run({"info", "E:\\SETUP\\INSTALL.EXE"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_THAT(info.out, ::testing::HasSubstr("INSTALL"));
    EXPECT_THAT(info.out, ::testing::HasSubstr("GDI"));
    const ToolRun shown = Run({"machine"});
    EXPECT_THAT(shown.out, ::testing::HasSubstr("raw, ISO 9660, 0.3 MB, label SETUP, read-only"));
}

// The tool refuses before any backup, with the reason; the program's "Löschen" ends in message 3
// after the backup, which it then takes out of SAVE again (an earlier backup of the name keeps
// it), with no line in the journal.
TEST_F(ImageDriveEngineTest, DeletingAModuleOfAnImageLeavesNoBackupAndLosesNothing) {
    const auto disk = ImageOfD();
    Rebuild(m_list);
    const std::string list = FileBytes();
    const fs::path save = m_machine.Host('C', "KETTRIX/SAVE");
    const ToolRun run = Run({"delete", "D:\\APPS\\VB\\GRID.VBX", "--yes"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, ::testing::HasSubstr("drive D: is a read-only disk image"));
    EXPECT_TRUE(fs::is_empty(save));

    std::vector<std::string> messages;
    kettrix::headless::SetResponder([&](const kettrix::user::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return (request.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
    for (const bool bEarlier : {false, true}) {
        if (bEarlier) {
            m_machine.WriteFile('C', "KETTRIX/SAVE/GRID.VBX", "an earlier backup");
        }
        messages.clear();
        EXPECT_FALSE(DeleteModuleWithBackup(m_list, g_strProgramDir, g_strSaveDir,
                                            "D:\\APPS\\VB\\GRID.VBX"));
        ASSERT_FALSE(messages.empty());
        EXPECT_THAT(messages.back(), ::testing::HasSubstr("Datei konnte nicht gel"));
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(save)) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names,
                  bEarlier ? std::vector<std::string>{"GRID.VBX"} : std::vector<std::string>{});
    }
    kettrix::headless::SetResponder(nullptr);
    std::ifstream earlier(save / "GRID.VBX", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier backup");
    EXPECT_EQ(dos_access("D:\\APPS\\VB\\GRID.VBX", 0), 0);
    EXPECT_EQ(FileBytes(), list);
    // Nor is anything restored onto the image.
    const ToolRun restore = Run({"restore", "GRID.VBX", "--to", "D:\\APPS\\VB\\OLDGRID.VBX"});
    EXPECT_EQ(restore.exitCode, 1);
    EXPECT_THAT(restore.err, ::testing::HasSubstr("drive D: is a read-only disk image"));
    EXPECT_TRUE(fs::exists(save / "GRID.VBX"));
    const ToolRun shown = Run({"machine"});
    EXPECT_THAT(shown.out, ::testing::HasSubstr("raw, MBR, FAT16, partition 1 of 1, 16.0 MB, "
                                                "label WIN31, read-only"));
}

TEST_F(ImageDriveEngineTest, TheToolNamesTheLineOfABrokenImageAndExitsWithFailure) {
    const auto disk = ImageOfD();
    fs::resize_file(disk.file(), disk.Offset() + 512);
    for (const char* command : {"machine", "rebuild"}) {
        const ToolRun run = Run({command});
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_THAT(run.err, ::testing::HasSubstr("machine.ini:3: drive D: "));
        EXPECT_THAT(run.err, ::testing::HasSubstr("is cut short"));
    }
}

} // namespace
