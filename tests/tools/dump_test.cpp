// kettrix dump, end to end: the tool binary on a temporary machine.
#include "tests/linkdb/hyp_model.h"

#include <nlohmann/json.hpp>

#include "tests/support/tool_run.h"

namespace kettrix::testing {
namespace {

// Checks what the dump command prints for a list file, as JSON and as text, and how it turns down
// damaged files and bad arguments. Each test encodes a list with the helpers of the list fixture,
// places it on the temporary machine, runs the built tool and compares exit code and output. Exit
// code 0 means the list was printed, 1 that the file could not be read or was rejected, and 2 that
// the arguments were wrong.
class DumpTest : public HyperLinkFileTest {
protected:
    // args is a copy, so the command name can be put in front without touching the caller's list.
    ToolRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), "dump");
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", machine.prefix(), args);
    }
};

TEST_F(DumpTest, JsonOfTheProgramsFileListsRecordsByPosition) {
    // Each record gives path, state, uses and used by, and the last list holds the free slots.
    // Record 0 uses 2 and record 2 is used by 0, so the link stands on both sides. The empty
    // record 1 is the free slot and still keeps its place, so the numbers of the others do not
    // shift.
    WriteHyp(EncodeHyp({{{"C:\\APP\\MAIN.EXE", 1, {2}, {}},
                         {"", 2, {}, {}},
                         {"C:\\APP\\\xC4\x81.DLL", 0, {}, {0}}},
                        {1}}));
    const ToolRun run = Run({"--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    using Json = nlohmann::json;
    const std::string main = "C:\\APP\\MAIN.EXE";
    // The file holds Windows-1252 and JSON is UTF-8: the byte C4 becomes the two bytes C3 84, and
    // 81 becomes the replacement character EF BF BD.
    const std::string other = "C:\\APP\\\xC3\x84\xEF\xBF\xBD.DLL"; // 0x81 has no character
    const Json expected = {{"records",
                            {{{"path", main},
                              {"state", 1},
                              {"uses", {2}},
                              {"used_by", Json::array()},
                              {"uses_paths", {other}},
                              {"used_by_paths", Json::array()}},
                             {{"path", ""},
                              {"state", 2},
                              {"uses", Json::array()},
                              {"used_by", Json::array()},
                              {"uses_paths", Json::array()},
                              {"used_by_paths", Json::array()}},
                             {{"path", other},
                              {"state", 0},
                              {"uses", Json::array()},
                              {"used_by", {0}},
                              {"uses_paths", Json::array()},
                              {"used_by_paths", {main}}}}},
                           {"free_slots", {1}}};
    const auto parsed = nlohmann::json::parse(run.out);
    EXPECT_EQ(parsed, expected);
    // The keys of a record keep their order.
    const auto ordered = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& item : ordered["records"][0].items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"path", "state", "uses", "used_by", "uses_paths",
                                              "used_by_paths"}));
}

TEST_F(DumpTest, JsonEscapesQuotesBackslashesAndControlCharacters) {
    WriteHyp(EncodeHyp({{{"C:\\A\"B\\\x01\t.DLL", 1, {}, {}}}, {}}));
    const ToolRun run = Run({"--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // With exceptions off, bad JSON gives a discarded value, so the test can fail with the output
    // shown. A raw control character inside a string would already be bad JSON.
    const auto parsed = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << run.out;
    EXPECT_EQ(parsed["records"][0]["path"], "C:\\A\"B\\\x01\t.DLL");
}

TEST_F(DumpTest, TextShowsEveryRecordAndItsLinks) {
    WriteHyp(EncodeHyp(TwoModuleList()));
    const ToolRun run = Run({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The comparison is exact, spaces included. Links are shown as paths, not as record numbers.
    EXPECT_EQ(run.out, "C:\\KETTRIX\\HYPERLINK.HYP: 2 records, 0 free slots\n"
                       "    0  active  C:\\APP\\MAIN.EXE\n"
                       "       uses: C:\\APP\\TOOLS.DLL\n"
                       "    1  active  C:\\APP\\TOOLS.DLL\n"
                       "       used by: C:\\APP\\MAIN.EXE\n");
}

TEST_F(DumpTest, ReadsADosPathOrAHostPath) {
    machine.WriteFile('C', "OTHER/LIST.HYP", EncodeHyp({}));
    EXPECT_EQ(nlohmann::json::parse(Run({"--json", "C:\\OTHER\\LIST.HYP"}).out),
              nlohmann::json::parse(R"({"records": [], "free_slots": []})"));
    // This file lies in the prefix but in no drive folder, so only a host path can name it. The
    // option also comes after the path here.
    const auto outside = machine.prefix() / "outside" / "list.hyp";
    std::filesystem::create_directories(outside.parent_path());
    std::ofstream(outside, std::ios::binary) << EncodeHyp(TwoModuleList());
    const ToolRun run = Run({outside.string(), "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("TOOLS.DLL"), std::string::npos);
}

TEST_F(DumpTest, RejectionNamesReasonAndOffset) {
    const std::string example = EncodeHyp(TwoModuleList());
    // Each case damages one spot of a valid list. The replaced piece is as long as the old one, so
    // later offsets stay the same: 45 to 47 is one word, and 8 to 22 is the 14 letters of the
    // class name. The first case cuts the data at 60 instead, and the offset reported is 48, not
    // the place of the cut. In the last case the word at 69 is changed, yet the offset reported is
    // 2.
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {example.substr(0, 60), "rejected: end of data at byte offset 48"},
        {example.substr(0, 45) + Word(0) + example.substr(47),
         "rejected: bad index at byte offset 45"},
        {example.substr(0, 8) + "CHYPERLINKDATA" + example.substr(22),
         "rejected: bad class at byte offset 8"},
        {example.substr(0, 4) + Word(1) + example.substr(6),
         "rejected: bad schema at byte offset 4"},
        {example.substr(0, 38) + Bytes({3}) + example.substr(39),
         "rejected: a record state outside 0 to 2 at byte offset 38"},
        {example.substr(0, 69) + Word(1) + example.substr(71),
         "rejected: a link recorded on one side only at byte offset 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        WriteHyp(c.bytes);
        const ToolRun run = Run({"--json"});
        EXPECT_EQ(run.exitCode, 1);
        // Nothing may reach standard output when a file is rejected, so a reader never gets half a
        // JSON text.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(DumpTest, MissingFileFailsAndBadUsageIsExit2) {
    // No list has been written in this test, so the default file is missing; the third run names a
    // missing host file.
    EXPECT_EQ(Run({}).exitCode, 1);
    EXPECT_NE(Run({}).err.find("cannot be opened (file not found)"), std::string::npos);
    EXPECT_EQ(Run({(machine.prefix() / "nothing.hyp").string()}).exitCode, 1);
    EXPECT_EQ(Run({"--yaml"}).exitCode, 2);
    EXPECT_EQ(Run({"A.HYP", "B.HYP"}).exitCode, 2);
}

} // namespace
} // namespace kettrix::testing
