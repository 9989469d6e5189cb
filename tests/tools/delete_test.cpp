// kettrix delete: the deletion of "Löschen" from a terminal, with the same result in SAVE and
// HYPERLINK.HYP as the program's own.
#include <fstream>

#include "app/deletemodule.h"
#include "tests/kettscan/kettscan_fixture.h"
#include "tests/support/tool_run.h"

namespace {

using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;

constexpr const char* kLib = "C:\\APPS\\LIB.DLL";
constexpr const char* kHyp = "C:\\KETTRIX\\HYPERLINK.HYP";

class DeleteCommandTest : public KettscanTest {
protected:
    // The modules must exist before RebuildList, and the copies are taken after it, so m_list0
    // already holds both modules and the link between them.
    DeleteCommandTest() {
        WriteModule("APPS/LIB.DLL", "LIB", "Library", {});
        WriteModule("APPS/APP.EXE", "APP", "App", {"LIB"});
        RebuildList();
        m_module = HostBytes(kLib);
        m_list0 = HostBytes(kHyp);
    }
    ToolRun Run(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args);
    }
    std::string m_module, m_list0;
};

TEST_F(DeleteCommandTest, YesDeletesWithTheBackupExactlyAsTheProgramDoes) {
    const ToolRun run = Run({"delete", kLib, "--yes", "--force"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Delete C:\\APPS\\LIB.DLL? yes (--yes)"), std::string::npos) << run.err;
    // The whole output is compared, so the backup line has to come before the deletion line and
    // nothing else may be printed.
    EXPECT_EQ(run.out, "backup: C:\\KETTRIX\\SAVE\\LIB.DLL\ndeleted C:\\APPS\\LIB.DLL\n");
    EXPECT_FALSE(HostExists(kLib));
    EXPECT_EQ(HostBytes("C:\\KETTRIX\\SAVE\\LIB.DLL"), m_module);
    const std::string toolList = HostBytes(kHyp);

    // The same deletion through the program's own path, on the same files.
    m_machine.WriteFile('C', "APPS/LIB.DLL", m_module);
    // The list is written under its 8.3 name: HYPERLINK has nine characters and is cut to
    // HYPERLIN, the file that kHyp reaches.
    m_machine.WriteFile('C', "KETTRIX/HYPERLIN.HYP", m_list0);
    // The module written anew is another file than the one the memo recorded.
    std::filesystem::remove(m_machine.Host('C', "KETTRIX/HYPROBE.DAT"));
    // Without this the tool's backup would still be there, and the last check would pass even if
    // the second deletion made none.
    std::filesystem::remove(m_machine.Host('C', "KETTRIX/SAVE/LIB.DLL"));
    // Loading from the restored file makes the second deletion start from the same list bytes as
    // the tool did.
    m_list.Empty();
    ASSERT_TRUE(m_list.Load(g_strProgramDir));
    m_answers = {IDYES};
    ASSERT_TRUE(DeleteModuleWithBackup(m_list, g_strProgramDir, g_strSaveDir, kLib));
    EXPECT_EQ(HostBytes(kHyp), toolList);
    EXPECT_EQ(HostBytes("C:\\KETTRIX\\SAVE\\LIB.DLL"), m_module);
}

// RunTool connects standard input to /dev/null, so the question meets the end of input at once.
// That counts as no: exit code 1, with module and list unchanged and no backup made.
TEST_F(DeleteCommandTest, WithoutYesAnUnansweredQuestionIsNo) {
    const ToolRun run = Run({"delete", kLib, "--force"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Delete C:\\APPS\\LIB.DLL? [y/N]"), std::string::npos) << run.err;
    EXPECT_EQ(HostBytes(kLib), m_module);
    EXPECT_EQ(HostBytes(kHyp), m_list0);
    EXPECT_FALSE(HostExists("C:\\KETTRIX\\SAVE\\LIB.DLL"));
}

TEST_F(DeleteCommandTest, YesAnswersOnlyTheConfirmationAFailedBackupDeletesNothing) {
    // A plain file called SAVE where the folder belongs makes the backup fail.
    std::filesystem::remove_all(m_machine.Host('C', "KETTRIX/SAVE"));
    m_machine.WriteFile('C', "KETTRIX/SAVE", "a file in the way");
    const ToolRun run = Run({"delete", kLib, "--yes", "--force"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("konnte nicht erzeugt werden."), std::string::npos) << run.err;
    // --yes has answered the first question, but this second one, about deleting without a backup,
    // is still answered no.
    EXPECT_NE(run.err.find("could not be backed up. Delete it all the same? no"), std::string::npos)
        << run.err;
    EXPECT_EQ(HostBytes(kLib), m_module);
    EXPECT_EQ(HostBytes(kHyp), m_list0);
}

// The backup is blocked in the same way as in the test before, but --without-backup lets the
// deletion go on, and the output says that there is none.
TEST_F(DeleteCommandTest, WithoutBackupNamesTheRiskAndDeletesAllTheSame) {
    std::filesystem::remove_all(m_machine.Host('C', "KETTRIX/SAVE"));
    m_machine.WriteFile('C', "KETTRIX/SAVE", "a file in the way");
    const ToolRun run = Run({"delete", kLib, "--yes", "--without-backup", "--force"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("(--without-backup)"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("backup: none"), std::string::npos) << run.out;
    EXPECT_FALSE(HostExists(kLib));
}

TEST_F(DeleteCommandTest, AHostFileOutsideEveryDriveIsNeverDeleted) {
    // A record of a drive Z: that machine.ini no longer has, and a host folder outside every
    // drive holding a file of that name: a folder mounted for it would take the letter Z:.
    m_list.Empty();
    auto* pRecord = new CHyperLinkData;
    pRecord->m_strPath = "Z:\\LIB.DLL";
    pRecord->m_byStatus = 1;
    m_list.m_arRecords.Add(pRecord);
    // The tool reads the list from disk, so the record made here has to be saved before the run.
    ASSERT_TRUE(m_list.Save(g_strProgramDir));
    const std::filesystem::path outside = m_machine.prefix() / "outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "LIB.DLL") << "not on the machine";
    const ToolRun run = Run({"delete", (outside / "LIB.DLL").string(), "--yes"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is on none of the machine's drives"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(outside / "LIB.DLL"));
}

TEST_F(DeleteCommandTest, OnlyModulesOfTheListAndOnePathAreTaken) {
    // Exit code 1 is for a path that the list does not hold; 2 is for a wrong number of paths,
    // here none and then two.
    EXPECT_EQ(Run({"delete", "C:\\APPS\\NONE.DLL", "--yes"}).exitCode, 1);
    EXPECT_EQ(Run({"delete"}).exitCode, 2);
    EXPECT_EQ(Run({"delete", kLib, kLib}).exitCode, 2);
    EXPECT_EQ(HostBytes(kLib), m_module);
    // With a list that cannot be read the command fails and leaves the module in place, even with
    // --yes and --force.
    m_machine.WriteFile('C', "KETTRIX/HYPERLIN.HYP", "damaged");
    const ToolRun damaged = Run({"delete", kLib, "--yes", "--force"});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(HostBytes(kLib), m_module);
}

TEST_F(DeleteCommandTest, APathInAnyLetterCaseNamesTheModuleAsDosWould) {
    const ToolRun run = Run({"delete", "c:\\apps\\lib.dll", "--yes", "--force"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The path is typed in small letters but reported in the capitals that the list holds.
    EXPECT_NE(run.out.find(std::string("deleted ") + kLib), std::string::npos) << run.out;
    EXPECT_FALSE(HostExists(kLib));
}

} // namespace
