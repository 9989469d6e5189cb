// kettrix missing, why, unused and --version on a machine whose list a rebuild wrote.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

using kettrix::testing::NeBuilder;
using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;

// Builds small modules on a temporary machine, has the tool scan them into a list, and then asks
// that list questions. WriteModule must come before the rebuild, and the rebuild before a query,
// since the queries answer from the list. WriteTree does all of this for the tests that share one
// tree; others write only the modules they need. The version tests need no list at all.
class QueriesTest : public ::testing::Test {
protected:
    ToolRun Run(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args);
    }
    // Every file gets the same module name, M, so the links the tests expect can only come from
    // matching an import with a file name: MID is found as MID.DLL.
    void WriteModule(const std::string& relative, std::initializer_list<const char*> imports) {
        NeBuilder builder;
        builder.Module("M");
        for (const char* name : imports) {
            builder.Import(name);
        }
        m_machine.WriteFile('C', relative, builder.Build());
    }
    // APP.EXE uses MID.DLL, which uses BASE.DLL in the system directory; APP.EXE also imports
    // VBRUN300, and TOOL.EXE imports GONE, neither of which is anywhere; KERNEL is the kernel.
    void WriteTree() {
        WriteModule("APP/APP.EXE", {"MID", "VBRUN300", "KERNEL"});
        WriteModule("APP/MID.DLL", {"BASE"});
        WriteModule("WINDOWS/SYSTEM/BASE.DLL", {});
        // Stands for the import KERNEL although the names differ; the missing command must not
        // report that import.
        WriteModule("WINDOWS/SYSTEM/KRNL386.EXE", {});
        WriteModule("TOOLS/TOOL.EXE", {"GONE", "BASE"});
        const ToolRun rebuild = Run({"rebuild"});
        ASSERT_EQ(rebuild.exitCode, 0) << rebuild.err;
    }

    kettrix::testing::TempMachine m_machine;
};

TEST_F(QueriesTest, MissingNamesTheImportsFoundNowhere) {
    WriteTree();
    const ToolRun text = Run({"missing"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // BASE is not reported for TOOL.EXE, because it is found in the system directory. Missing
    // imports are an answer, not a failure, hence exit code 0.
    EXPECT_EQ(text.out, "C:\\APP\\APP.EXE: VBRUN300\nC:\\TOOLS\\TOOL.EXE: GONE\n");
    const ToolRun json = Run({"missing", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0]["path"], "C:\\APP\\APP.EXE");
    // Braces around one string make a JSON array with one element, not a string.
    EXPECT_EQ(parsed[0]["missing"], nlohmann::json{"VBRUN300"});
}

TEST_F(QueriesTest, MissingIsEmptyWhenEveryImportIsThere) {
    WriteModule("APP/APP.EXE", {"LIB"});
    WriteModule("APP/LIB.DLL", {});
    WriteModule("APP/OLD.DLL", {});
    ASSERT_EQ(Run({"rebuild"}).exitCode, 0);
    // The free slot a removal leaves is no module that could not be read.
    ASSERT_EQ(Run({"remove", "C:\\APP\\OLD.DLL"}).exitCode, 0);
    const ToolRun run = Run({"missing"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find("read it"), std::string::npos) << run.err;
}

TEST_F(QueriesTest, WhyShowsTheChainInAnyLetterCase) {
    WriteTree();
    const ToolRun chain = Run({"why", "c:\\app\\app.exe", "C:\\windows\\system\\base.dll"});
    EXPECT_EQ(chain.exitCode, 0) << chain.err;
    // The operands were typed in mixed case, but the chain shows the paths as the list has them.
    EXPECT_EQ(chain.out,
              "C:\\APP\\APP.EXE\n  uses C:\\APP\\MID.DLL\n  uses C:\\WINDOWS\\SYSTEM\\BASE.DLL\n");
    const ToolRun json = Run({"why", "--json", "C:\\APP\\APP.EXE", "C:\\APP\\MID.DLL"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The extra parentheses keep the preprocessor from taking the comma inside the braces for one
    // between macro arguments.
    EXPECT_EQ(nlohmann::json::parse(json.out)["chain"],
              (nlohmann::json{"C:\\APP\\APP.EXE", "C:\\APP\\MID.DLL"}));
}

TEST_F(QueriesTest, WhyWithoutAChainSaysNone) {
    WriteTree();
    // Links have a direction: APP.EXE reaches BASE.DLL through MID.DLL, but nothing leads back.
    const ToolRun none = Run({"why", "C:\\WINDOWS\\SYSTEM\\BASE.DLL", "C:\\APP\\APP.EXE"});
    EXPECT_EQ(none.exitCode, 1);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(none.out.rfind("none: ", 0), 0u) << none.out;
    const ToolRun json = Run({"why", "--json", "C:\\TOOLS\\TOOL.EXE", "C:\\APP\\MID.DLL"});
    EXPECT_TRUE(nlohmann::json::parse(json.out)["chain"].is_null());
    const ToolRun notInList = Run({"why", "C:\\APP\\APP.EXE", "C:\\APP\\NONE.DLL"});
    EXPECT_EQ(notInList.exitCode, 1);
    EXPECT_NE(notInList.err.find("not in the list"), std::string::npos);
    EXPECT_EQ(Run({"why", "C:\\APP\\APP.EXE"}).exitCode, 2);
    EXPECT_EQ(Run({"why", "--bogus", "A", "B"}).exitCode, 2);
}

TEST_F(QueriesTest, UnusedNeverOffersTheBackupsInSave) {
    WriteModule("APP/APP.EXE", {});
    WriteModule("APP/IDLE.DLL", {});
    WriteModule("KETTRIX/SAVE/OLD.DLL", {});
    ASSERT_EQ(Run({"rebuild"}).exitCode, 0);
    for (const char* pszAll : {"", "--all"}) {
        // The option is left out rather than passed as an empty string, which would reach the tool
        // as an operand.
        const ToolRun run = *pszAll ? Run({"unused", pszAll}) : Run({"unused"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The result is the same with --all, so the rebuild did not take the module in SAVE into
        // the list in the first place.
        EXPECT_EQ(run.out, "C:\\APP\\IDLE.DLL\n") << pszAll;
    }
}

// No rebuild runs here: even dump and missing must print the version and succeed without a list.
TEST_F(QueriesTest, VersionIsPrintedAloneOrAfterAnyCommand) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"dump", "--version"}, {"missing", "--version"}}) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind("kettrix 1.", 0), 0u) << run.out;
    }
}

TEST_F(QueriesTest, TheToolAndTheProgramShowOneVersion) {
    const ToolRun tool = Run({"--version"});
    const ToolRun program =
        RunTool(KETTRIX_BINARY_DIR "/bin/kettscan", m_machine.prefix(), {"--version"});
    // The text is compared from the first space on, because the program names before it differ.
    // Output without a space makes substr throw, which fails the test as well.
    EXPECT_EQ(tool.out.substr(tool.out.find(' ')), program.out.substr(program.out.find(' ')));
}

} // namespace
