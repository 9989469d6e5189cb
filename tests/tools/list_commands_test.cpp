// kettrix unused and kettrix dot, end to end on the machine's HYPERLINK.HYP.
#include "tests/linkdb/hyp_model.h"
#include "tests/support/tool_run.h"

namespace kettrix::testing {
namespace {

// Runs the built tool's unused and dot commands on lists that the tests encode themselves, so no
// scan of modules decides what a list holds. A test first writes a list with WriteHyp, then starts
// the tool through Run and compares exit code, standard output and standard error. WriteSample
// gives the ordinary list; the tests for backups and damage write their own.
class ListCommandsTest : public HyperLinkFileTest {
protected:
    ToolRun Run(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", machine.prefix(), args);
    }

    // Users, a library in use, unused libraries in three kinds and letter cases, a free slot.
    void WriteSample() {
        // Entries point at one another by position: MAIN.EXE at 0 links to 1, USED.DLL, which
        // points back to 0. Entry 2 has no path and is named again in the closing list as the free
        // slot.
        WriteHyp(EncodeHyp({{{"C:\\APP\\MAIN.EXE", 1, {1}, {}},
                             {"C:\\APP\\USED.DLL", 1, {}, {0}},
                             {"", 2, {}, {}},
                             {"C:\\APP\\IDLE.dll", 1, {}, {}},
                             {"C:\\APP\\GRID.VBX", 1, {}, {}},
                             {"C:\\APP\\LONE.EXE", 1, {}, {}},
                             {"C:\\APP\\VIEW.OCX", 1, {}, {}}},
                            {2}}));
    }
};

TEST_F(ListCommandsTest, UnusedListsLibrariesWithoutUsersInListOrder) {
    WriteSample();
    const ToolRun text = Run({"unused"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // LONE.EXE has no users either, but it is a program and stays out; USED.DLL stays out because
    // MAIN.EXE uses it.
    EXPECT_EQ(text.out, "C:\\APP\\IDLE.dll\nC:\\APP\\GRID.VBX\nC:\\APP\\VIEW.OCX\n");
    const ToolRun json = Run({"unused", "--json"});
    EXPECT_EQ(json.out,
              "[\"C:\\\\APP\\\\IDLE.dll\",\"C:\\\\APP\\\\GRID.VBX\",\"C:\\\\APP\\\\VIEW.OCX\"]\n");
}

TEST_F(ListCommandsTest, UnusedLeavesTheBackupsInSaveBesideTheListOut) {
    // The folder must match as a whole name in any letter case: both spellings of SAVE are left
    // out, SAVED is not.
    WriteHyp(EncodeHyp({{{"C:\\APP\\IDLE.DLL", 1, {}, {}},
                         {"C:\\KETTRIX\\SAVE\\OLD.DLL", 1, {}, {}},
                         {"c:\\kettrix\\save\\old_1.dll", 1, {}, {}},
                         {"C:\\KETTRIX\\SAVED\\KEPT.DLL", 1, {}, {}}},
                        {}}));
    const ToolRun run = Run({"unused"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "C:\\APP\\IDLE.DLL\nC:\\KETTRIX\\SAVED\\KEPT.DLL\n");
    // The note goes to standard error, so standard output remains a plain list of paths.
    EXPECT_NE(run.err.find("2 backups in SAVE left out (--all lists them)"), std::string::npos)
        << run.err;
    const ToolRun all = Run({"unused", "--all"});
    EXPECT_EQ(all.out, "C:\\APP\\IDLE.DLL\nC:\\KETTRIX\\SAVE\\OLD.DLL\n"
                       "c:\\kettrix\\save\\old_1.dll\nC:\\KETTRIX\\SAVED\\KEPT.DLL\n");
}

TEST_F(ListCommandsTest, DotHasEveryModuleAndEveryLinkWithEscapedPaths) {
    WriteSample();
    const ToolRun run = Run({"dot"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("    \"C:\\\\APP\\\\MAIN.EXE\" -> \"C:\\\\APP\\\\USED.DLL\";\n"),
              std::string::npos)
        << run.out;
    // A module without links still gets a line of its own.
    EXPECT_NE(run.out.find("    \"C:\\\\APP\\\\LONE.EXE\";\n"), std::string::npos);
    EXPECT_EQ(run.out.find("\"\";"), std::string::npos); // free slots are no nodes
    EXPECT_EQ(run.out.rfind("}\n"), run.out.size() - 2);
}

TEST_F(ListCommandsTest, MissingOrDamagedFilesAndBadUsageFail) {
    // These rows run before any list is written, which the first one needs. Exit code 1 stands for
    // a failed command, 2 for wrong usage.
    const std::tuple<std::vector<std::string>, int, const char*> cases[] = {
        {{"unused"}, 1, "cannot be opened (file not found)"},
        {{"dot", "C:\\KETTRIX\\NONE.HYP"}, 1, "cannot be opened"},
        {{"unused", "--dot"}, 2, "unknown option"},
        {{"dot", "A", "B"}, 2, "usage"},
    };
    for (const auto& [args, code, reason] : cases) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.exitCode, code) << args[0];
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    }
    WriteHyp(Bytes({0x01, 0x00, 0x00, 0x00}));
    const ToolRun rejected = Run({"unused"});
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_NE(rejected.err.find("rejected: end of data at byte offset 0"), std::string::npos)
        << rejected.err;
}

} // namespace
} // namespace kettrix::testing
