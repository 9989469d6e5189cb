// What the engine commands say about a machine they cannot fully use: a drive whose folder is
// missing, and no program directory at all.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;

// Starts the built tool on a temporary machine whose machine.ini the test has replaced, and checks
// how it reports what the machine lacks. WriteIni must come before Run, because the tool reads its
// drives from that file. The same missing folder makes rebuild fail but is plain data in the
// output of machine.
class MachineWarningsTest : public ::testing::Test {
protected:
    ToolRun Run(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args);
    }
    void WriteIni(const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // the disk before the tool starts. The old content goes, and a test that needs drive C:
        // must name it again.
        std::ofstream(m_machine.prefix() / "machine.ini", std::ios::trunc) << text;
    }

    kettrix::testing::TempMachine m_machine;
};

TEST_F(MachineWarningsTest, ADriveWithoutItsFolderIsNamedAndSkipped) {
    const auto missing = m_machine.prefix() / "not-there";
    // C: keeps its real folder, so the run gets past the program directory and only D: is at
    // fault.
    WriteIni("[drives]\nC = fixed, " + m_machine.Host('C').string() + "\nD = fixed, " +
             missing.string() + "\n");
    const ToolRun run = Run({"rebuild"});
    // The list was written without the drive, and the run says so by failing.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("warning: drive D: has no folder " + missing.string()),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("drive D: could not be read; the list holds none of its modules"),
              std::string::npos)
        << run.err;
}

TEST_F(MachineWarningsTest, MachineAsJsonMarksADriveWithoutItsFolder) {
    const auto missing = m_machine.prefix() / "not-there";
    WriteIni("[drives]\nC = fixed, " + m_machine.Host('C').string() + "\nD = remote, " +
             missing.string() + "\n");
    const ToolRun run = Run({"machine", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto parsed = nlohmann::json::parse(run.out);
    // Stops the test before the indexing below, which is undefined on a const array that is too
    // short.
    ASSERT_EQ(parsed["drives"].size(), 2u);
    EXPECT_EQ(parsed["drives"][0]["letter"], "C");
    EXPECT_EQ(parsed["drives"][0]["folder_missing"], false);
    EXPECT_EQ(parsed["drives"][1]["kind"], "remote");
    EXPECT_EQ(parsed["drives"][1]["folder_missing"], true);
    EXPECT_EQ(parsed["program"], "C:\\KETTRIX\\KETTSCAN.EXE");
}

TEST_F(MachineWarningsTest, NoProgramDirectoryIsSaidInEnglishAndFails) {
    // An empty file configures no drive at all, so C: and the program directory on it are gone.
    WriteIni("");
    for (const char* command : {"rebuild", "update"}) {
        const ToolRun run = Run({command});
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_NE(run.err.find("the program directory C:\\KETTRIX\\ is not on the machine"),
                  std::string::npos)
            << command << run.err;
        EXPECT_EQ(run.err.find("Pfad"), std::string::npos) << run.err; // no message 4
    }
}

} // namespace
