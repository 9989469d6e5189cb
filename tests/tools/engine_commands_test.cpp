// The engine's commands end to end: refs, rebuild, update and remove on a temporary machine,
// and Ctrl-C as "Abbruch" with the file left as it was.
#include "tests/engine/engine_fixture.h"

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "platform/base/failures_control.h"
#include "platform/kernel/files.h"
#include "tests/support/tool_run.h"

namespace {

using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;

class CommandsTest : public EngineTest {
protected:
    ToolRun Run(const std::vector<std::string>& args,
                const std::optional<std::string>& interruptOn = std::nullopt) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args, interruptOn);
    }
};

TEST_F(CommandsTest, RefsListsTheCollectedNames) {
    WriteModule('C', "APP/APP.EXE", {"vbrun300"}, "C:\\WINDOWS\\SYSTEM\\THREED.VBX");
    const ToolRun json = Run({"refs", "--json", "c:\\app\\app.exe"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["path"], "c:\\app\\app.exe");
    EXPECT_EQ(parsed["names"], (nlohmann::json{"THREED.VBX", "vbrun300.DLL"}));
    const ToolRun plain = Run({"refs", m_machine.Host('C', "APP/APP.EXE").string()});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, "THREED.VBX\nvbrun300.DLL\n");
    EXPECT_EQ(Run({"refs", "C:\\APP\\NONE.EXE"}).exitCode, 1);
    EXPECT_EQ(Run({"refs"}).exitCode, 2);
}

TEST_F(CommandsTest, RebuildUpdateAndRemoveGiveTheListsOfTheProgram) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    const ToolRun rebuild = Run({"rebuild"});
    ASSERT_EQ(rebuild.exitCode, 0) << rebuild.err;
    EXPECT_NE(rebuild.out.find("2 modules, 1 links"), std::string::npos) << rebuild.out;
    EXPECT_NE(rebuild.err.find("analysing 0 of 2 modules"), std::string::npos) << rebuild.err;
    Rebuild(m_list);
    EXPECT_EQ(FileView(), View(m_list));

    WriteModule('C', "APP/NEW.EXE", {"LIB"});
    const ToolRun update = Run({"update"});
    ASSERT_EQ(update.exitCode, 0) << update.err;
    EXPECT_NE(update.err.find("1 new, 0 deleted"), std::string::npos) << update.err;
    EXPECT_NE(update.out.find("3 modules, 2 links"), std::string::npos) << update.out;

    const ToolRun remove = Run({"remove", "C:\\APP\\LIB.DLL"});
    ASSERT_EQ(remove.exitCode, 0) << remove.err;
    EXPECT_TRUE(FileView().at("C:\\APP\\APP.EXE").uses.empty());
    EXPECT_EQ(Run({"remove", "C:\\APP\\LIB.DLL"}).exitCode, 1);
    // Any letter case names the module, as DOS names files; the list keeps its own case.
    const ToolRun lower = Run({"remove", "c:\\app\\app.exe"});
    EXPECT_EQ(lower.exitCode, 0) << lower.err;
    EXPECT_NE(lower.out.find("removed C:\\APP\\APP.EXE"), std::string::npos) << lower.out;
    EXPECT_EQ(FileView().count("C:\\APP\\APP.EXE"), 0u);
}

// The failure the tool tells as "HYPERLINK.HYP holds the new list, but its folder could not be
// synced": the new list has the name, so the run must not say the old one is untouched.
TEST_F(CommandsTest, AFolderThatDoesNotSyncAfterTheNewListTookItsNameIsAWriteFault) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    ASSERT_EQ(Rebuild(m_list).result, RunResult::Completed);
    const std::pair<ProgramRun, const char*> runs[] = {{kProgramRebuild, "NEW1.EXE"},
                                                       {kProgramUpdate, "NEW2.EXE"}};
    for (const auto& [run, name] : runs) {
        SCOPED_TRACE(name);
        WriteModule('C', std::string("APP/") + name, {"LIB"});
        kettrix::base::FailFolderSyncsWith(EIO);
        const CRunOutcome outcome = run(m_list);
        kettrix::base::ResetFailures();
        EXPECT_EQ(outcome.failure, RunFailure::SaveFailed);
        EXPECT_EQ(outcome.saveError.m_lOsError, ERROR_WRITE_FAULT);
        EXPECT_EQ(FileView().count(std::string("C:\\APP\\") + name), 1u);
    }
}

TEST_F(CommandsTest, CtrlCCancelsWithTheFileUnchanged) {
    WriteModule('C', "APP/APP.EXE");
    ASSERT_EQ(Run({"rebuild"}).exitCode, 0);
    const std::string strBefore = FileBytes();
    // Enough modules, cheaply as hard links, that the run is still going when Ctrl-C comes.
    kettrix::testing::NeBuilder big;
    big.Module("BIG").Segment(std::string(60000, 'x'));
    const auto first = m_machine.WriteFile('C', "BIG/B0.DLL", big.Build());
    for (int i = 1; i < 4000; ++i) {
        // Names by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
        const auto folder =
            m_machine.MakeDir('C', std::string("BIG/D").append(std::to_string(i / 100)));
        std::filesystem::create_hard_link(
            first, folder / std::string("B").append(std::to_string(i)).append(".DLL"));
    }
    for (const char* command : {"rebuild", "update"}) {
        // Ctrl-C as the scan starts on C:, with the analysis, which takes far longer, ahead.
        const ToolRun run = Run({command}, "reading C:");
        EXPECT_EQ(run.exitCode, 130) << command << run.err;
        EXPECT_NE(run.err.find("cancelled"), std::string::npos) << run.err;
        EXPECT_EQ(FileBytes(), strBefore) << command;
    }
    // Run through, on a pipe: a line per phase and a few between, not one per module or folder.
    const ToolRun rebuild = Run({"rebuild"});
    ASSERT_EQ(rebuild.exitCode, 0) << rebuild.err;
    EXPECT_NE(rebuild.err.find("analysing"), std::string::npos) << rebuild.err;
    EXPECT_LT(std::count(rebuild.err.begin(), rebuild.err.end(), '\n'), 400) << rebuild.err;
}

} // namespace
