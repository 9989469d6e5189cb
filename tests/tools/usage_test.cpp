// Usage errors and odd operands: one message each, and the exit code a script can rely on.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;

// Runs the kettrix program on a temporary machine and checks how it answers bad command lines,
// help and version requests. Arguments go through Run, which adds the program path and the
// machine's prefix, and come back as a ToolRun with the exit code and both outputs. A wrong
// command line must give exit code 2 and a single line on standard error, while a well-formed
// command that cannot work on its operand gives 1. GoogleTest builds a new fixture for each test,
// so only runs within one test share a machine.
class UsageTest : public ::testing::Test {
protected:
    ToolRun Run(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args);
    }
    kettrix::testing::TempMachine m_machine;
};

// Counts line feeds, so one finished message gives 1 and text without a final line feed gives 0
// for its last line.
int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(UsageTest, AnUnknownOptionIsToldOnce) {
    for (const char* command : {"dump", "unused", "dot", "missing", "why", "refs", "info",
                                "rebuild", "update", "remove", "delete", "machine"}) {
        const ToolRun run = Run({command, "--bogus"});
        EXPECT_EQ(run.exitCode, 2) << command;
        EXPECT_EQ(Lines(run.err), 1) << command << ": " << run.err;
        EXPECT_NE(run.err.find("unknown option '--bogus'"), std::string::npos) << run.err;
    }
}

TEST_F(UsageTest, EveryCommandAnswersHelpAndVersionTheSameWay) {
    for (const char* command : {"dump", "unused", "dot", "missing", "why", "refs", "info",
                                "rebuild", "update", "remove", "delete", "machine"}) {
        const ToolRun help = Run({command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(help.out.rfind(std::string("usage: kettrix ") + command, 0), 0u) << help.out;
        // The version request has to win even after an operand, also for commands such as rebuild
        // that refuse operands.
        const ToolRun version = Run({command, "PATH", "--version"});
        EXPECT_EQ(version.exitCode, 0) << command;
        EXPECT_EQ(version.out.rfind("kettrix ", 0), 0u) << version.out;
        EXPECT_EQ(Lines(version.out), 1) << command;
    }
}

TEST_F(UsageTest, DeleteTakesExactlyOnePath) {
    // One row has too few paths and the other too many; --yes is an option and does not count as a
    // path.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"delete"}, {"delete", "A.DLL", "B.DLL", "--yes"}}) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(Lines(run.err), 1) << run.err;
    }
}

TEST_F(UsageTest, EveryOperandCountIsToldInOneWordingWithTheUsageLine) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;
        const char* usage;
    };
    // The command must stay first in args, because the expected text is built from args[0]. In the
    // restore row --to takes the path as its value, which leaves no operand.
    const Case cases[] = {
        {{"rebuild", "X"}, "takes no operands", "kettrix rebuild [--quiet] [--left-out FILE]"},
        {{"machine", "X"}, "takes no operands", "kettrix machine [--json]"},
        {{"dump", "A", "B"}, "give at most one FILE", "kettrix dump [--json] [FILE]"},
        {{"unused", "A", "B"}, "give at most one FILE", "kettrix unused [--json] [--all] [FILE]"},
        {{"info", "--json"}, "no FILE given", "kettrix info [--json] FILE..."},
        {{"remove"}, "give exactly one PATH", "kettrix remove PATH"},
        {{"users", "A", "B"}, "give exactly one LIBRARY", "kettrix users [--json] LIBRARY"},
        {{"why", "A"},
         "give exactly 2 operands, MODULE and LIBRARY",
         "kettrix why [--json] MODULE LIBRARY"},
        {{"restore", "--to", "C:\\A.DLL"},
         "give exactly one BACKUP-OR-ORIGINAL-PATH",
         "kettrix restore BACKUP-OR-ORIGINAL-PATH"},
        {{"dot", "--depth"}, "--depth takes one value", "kettrix dot [FILE]"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args[0];
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        // For {"remove"} this gives "kettrix remove: give exactly one PATH; usage: kettrix remove
        // PATH". Only the start of the message is compared.
        const std::string expected =
            "kettrix " + c.args[0] + ": " + c.problem + "; usage: " + c.usage;
        EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
    }
}

TEST_F(UsageTest, RefsOfADirectoryFails) {
    // The directory has to exist, so that the failure is about its kind and not about a path that
    // is absent.
    m_machine.MakeDir('C', "APP");
    const ToolRun run = Run({"refs", "C:\\APP"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is a directory"), std::string::npos) << run.err;
}

} // namespace
