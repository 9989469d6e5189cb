// `kettrix info` end to end: the built tool run on a temporary machine.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace kettrix::testing {
namespace {

// Checks the info command by writing small module files, running the built tool on them and
// comparing exit code, standard output and standard error. Files go onto a drive of the temporary
// machine or beside the drives in its prefix, and are named to the tool by DOS path or host path.
// JSON results are parsed before they are compared, while the table and the escapes are checked in
// the raw text. One file without a result makes the exit code 1, but the others are still
// reported.
class InfoCommandTest : public ::testing::Test {
protected:
    ToolRun Run(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", machine.prefix(), args);
    }

    // GoogleTest makes a new fixture object for each test, so every test starts with an empty
    // machine of its own.
    TempMachine machine;
};

TEST_F(InfoCommandTest, JsonGivesNamesDescriptionAndImportsOfDosAndHostPaths) {
    machine.WriteFile('C', "WINDOWS/SYSTEM/SAMPLE.DLL",
                      NeBuilder()
                          .Module("SAMPLE")
                          .Description("Sample Library")
                          .Import("KERNEL")
                          .Import("user")
                          .Build());
    const auto host = machine.WriteFile('C', "WINDOWS/FONT.FON",
                                        NeBuilder().Module("FONT").Description("FONTRES").Build());
    const auto outside = machine.prefix() / "elsewhere" / "Tool.exe"; // on no drive
    std::filesystem::create_directories(outside.parent_path());
    std::ofstream(outside, std::ios::binary) << NeBuilder().Module("TOOL").Import("KERNEL").Build();
    // The three ways to name a file: a DOS path in small letters, a host path inside a drive
    // folder and a host path on no drive.
    const ToolRun run =
        Run({"info", "--json", "c:\\windows\\system\\sample.dll", host.string(), outside.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[2]["path"], outside.string());
    EXPECT_EQ(json[2]["module"], "TOOL");
    // The path comes back as it was typed, not in the case of the file on disk, and the import
    // "user" keeps its small letters.
    EXPECT_EQ(json[0],
              nlohmann::json::parse(R"({"path": "c:\\windows\\system\\sample.dll", "ok": true,
        "module": "SAMPLE", "description": "Sample Library", "imports": ["KERNEL", "user"]})"));
    EXPECT_EQ(json[1], (nlohmann::json{{"path", host.string()},
                                       {"ok", true},
                                       {"module", "FONT"},
                                       {"description", "FONTRES"},
                                       {"imports", nlohmann::json::array()}}));
    // The parsed object sorts its keys, so the order can only be seen in the text, by where each
    // key first appears.
    EXPECT_LT(run.out.find("\"path\""), run.out.find("\"ok\"")); // fields in the documented order
    EXPECT_LT(run.out.find("\"ok\""), run.out.find("\"module\""));
}

TEST_F(InfoCommandTest, TextsAreConvertedFromWindows1252AndEscaped) {
    // The literal is split after \xDF because the e that follows is a hex digit and would be read
    // as part of the escape.
    const std::string description = "\x80 Gr\xFC\xDF"
                                    "e \x84quoted\x93 \"q\" back\\slash \x01 \x9F \x81";
    machine.WriteFile(
        'C', "APP.EXE",
        NeBuilder().Module(std::string("APP\0pad", 7)).Description(description).Build());
    const ToolRun run = Run({"info", "--json", "C:\\APP.EXE"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json[0]["module"], "APP"); // a name ends at its first NUL
    // The bytes 80, 84, 93 and 9F are characters of Windows-1252 and become U+20AC, U+201E, U+201C
    // and U+0178. 81 stands for none and becomes U+FFFD, while the control character 01 stays
    // itself.
    EXPECT_EQ(json[0]["description"],
              "\u20AC Gr\u00FC\u00DFe \u201Equoted\u201C \"q\" back\\slash \u0001 \u0178 \uFFFD");
    // Parsing undoes the escape, so the raw output is searched for it.
    EXPECT_NE(run.out.find("\\u0001"), std::string::npos);
}

TEST_F(InfoCommandTest, FilesWithoutResultAreReportedAndFail) {
    machine.WriteFile('C', "DOS.EXE", PlainDosFile(300));
    machine.WriteFile('C', "PE.EXE", ForeignStubFile(std::string("PE\0\0", 4)));
    const ToolRun run = Run({"info", "--json", "C:\\DOS.EXE", "C:\\PE.EXE", "C:\\MISSING.DLL",
                             (machine.prefix() / "nothing-here").string()});
    EXPECT_EQ(run.exitCode, 1);
    const auto json = nlohmann::json::parse(run.out);
    // Each file that fails still has its entry, in the order of the arguments, so results can be
    // matched to paths by position.
    ASSERT_EQ(json.size(), 4u);
    // Whole objects are compared, so a failed entry has path and ok and no empty module or imports
    // fields.
    EXPECT_EQ(json[0], (nlohmann::json{{"path", "C:\\DOS.EXE"}, {"ok", false}}));
    EXPECT_EQ(json[1], (nlohmann::json{{"path", "C:\\PE.EXE"}, {"ok", false}}));
    EXPECT_EQ(json[2], (nlohmann::json{{"path", "C:\\MISSING.DLL"}, {"ok", false}}));
    EXPECT_EQ(json[3]["ok"], false);
    EXPECT_NE(run.err.find("C:\\PE.EXE: not a readable NE module"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("C:\\MISSING.DLL: cannot open C:\\MISSING.DLL: file not found"),
              std::string::npos);
    EXPECT_NE(run.err.find("nothing-here: no such file"), std::string::npos);
    // A folder does exist, so it gets a message of its own instead of "no such file".
    const ToolRun folder = Run({"info", machine.prefix().string()});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_NE(folder.err.find(machine.prefix().string() + ": is a directory, not a file"),
              std::string::npos)
        << folder.err;
}

TEST_F(InfoCommandTest, TableLinesUpOneRowPerModule) {
    machine.WriteFile('C', "A.DLL",
                      NeBuilder()
                          .Module("ALPHA")
                          .Description("Gr\xFC\xDF"
                                       "e")
                          .Import("KERNEL")
                          .Import("GDI")
                          .Build());
    machine.WriteFile('C', "LONGER.DLL", NeBuilder().Module("B").Description("Second").Build());
    const ToolRun run = Run({"info", "C:\\A.DLL", "C:\\LONGER.DLL"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A column is as wide as its widest cell plus two spaces: C:\LONGER.DLL has 13 characters, so
    // MODULE starts after 15. Width counts characters, not bytes: the first description is 5
    // characters but 7 bytes in UTF-8, and gets 8 spaces to fill the 13 of its column. A row
    // without imports ends without trailing spaces.
    EXPECT_EQ(run.out, "FILE           MODULE  DESCRIPTION  IMPORTS\n"
                       "C:\\A.DLL       ALPHA   Gr\u00FC\u00DFe        KERNEL GDI\n"
                       "C:\\LONGER.DLL  B       Second\n");
}

TEST_F(InfoCommandTest, UsageErrorsAndHelp) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* expected; // in standard output or standard error
    };
    const std::vector<Case> cases = {
        {{"info"}, 2, "no FILE given"},
        {{"info", "--xml", "C:\\A.DLL"}, 2, "unknown option '--xml'"},
        {{"info", "--help"}, 0, "usage: kettrix info [--json] FILE..."},
        {{"--help"}, 0, "info"},
    };
    for (const Case& c : cases) {
        // The last argument names the case in a failure message.
        SCOPED_TRACE(c.args.back());
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Both streams are joined, so a case need not say whether its text is an error or a help
        // text.
        EXPECT_NE((run.out + run.err).find(c.expected), std::string::npos) << run.out << run.err;
    }
}

} // namespace
} // namespace kettrix::testing
