// More modules than a HyperLink file can hold: the scan stops adding at 32,764 records, says so,
// and the saved list loads again with every position below the limit.
#include "tests/engine/engine_fixture.h"

#include <fstream>

#include "engine/recordlimit.h"
#include "platform/backend/headless/headless.h"
#include "tests/support/tool_run.h"

namespace {

TEST_F(EngineTest, RecordLimitStopsAddingAndTellsTheUser) {
    WriteModule('C', "M/M0.DLL");
    const std::filesystem::path first = m_machine.Host('C', "M/M0.DLL");
    // Hard links make the many modules cheap: one file, 32,765 directory entries in 33 folders.
    for (int i = 1; i <= HYPERLINK_MAX_RECORDS; ++i) {
        // Names by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "text" + std::string.
        const std::filesystem::path folder =
            m_machine.Host('C', std::string("M").append(std::to_string(i / 1000)));
        std::filesystem::create_directories(folder);
        std::filesystem::create_hard_link(
            first, folder / std::string("M").append(std::to_string(i)).append(".DLL"));
    }
    kettrix::headless::ClearEvents();
    const CRunOutcome rebuilt = Rebuild(m_list);
    EXPECT_EQ(rebuilt.result, RunResult::CompletedWithWarnings);
    EXPECT_EQ(rebuilt.nLeftOut, 1);
    EXPECT_EQ(rebuilt.leftOut.size(), 1u);
    EXPECT_TRUE(rebuilt.bSaved);
    EXPECT_EQ(m_list.m_arRecords.GetSize(), HYPERLINK_MAX_RECORDS);
    const auto& events = kettrix::headless::Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type & MB_ICONSTOP, MB_ICONSTOP);
    EXPECT_NE(events[1].text.find("32764"), std::string::npos);

    CHyperLinkList loaded{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(loaded.Load(g_strProgramDir));
    EXPECT_EQ(loaded.m_arRecords.GetSize(), HYPERLINK_MAX_RECORDS);

    // The module left out is new to every update, which has no room for it either.
    kettrix::headless::ClearEvents();
    const CRunOutcome updated = Update(m_list);
    EXPECT_EQ(updated.result, RunResult::CompletedWithWarnings);
    EXPECT_EQ(updated.nLeftOut, 1);
    EXPECT_EQ(m_list.m_arRecords.GetSize(), HYPERLINK_MAX_RECORDS);
    ASSERT_EQ(kettrix::headless::Events().size(), 2u);
    EXPECT_NE(kettrix::headless::Events()[1].text.find("32764"), std::string::npos);

    // The tool says what such a run did: the list was written, one module left out.
    const std::filesystem::path leftOut = m_machine.prefix() / "left-out.txt";
    const kettrix::testing::ToolRun tool =
        kettrix::testing::RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(),
                                  {"update", "--left-out", leftOut.string()});
    EXPECT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_NE(tool.err.find("warning: the list is full, 1 module left out"), std::string::npos)
        << tool.err;
    EXPECT_NE(tool.err.find("HYPERLINK.HYP was written"), std::string::npos) << tool.err;
    EXPECT_EQ(tool.err.find("unchanged"), std::string::npos) << tool.err;
    EXPECT_NE(tool.err.find("left out: C:\\M"), std::string::npos) << tool.err;
    std::ifstream named(leftOut);
    std::string line;
    EXPECT_TRUE(std::getline(named, line) && line.rfind("C:\\M", 0) == 0) << line;
}

} // namespace
