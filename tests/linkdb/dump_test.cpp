// kettrix dump, end to end: the tool binary on a temporary machine.
#include "tests/linkdb/hyp_model.h"

#include <cstdlib>
#include <sys/wait.h>

namespace kettrix::testing {
namespace {

// Result of one call of the tool; status stays -1 if the process did not exit normally, for
// example after a signal.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Quotes text for the shell. Nothing is special between single quotes except the quote itself, so
// that one is closed, escaped and reopened: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char ch : text) {
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    }
    return quoted + "'";
}

class DumpTest : public HyperLinkFileTest {
protected:
    // Runs the tool through the shell with both output streams sent to files in the temporary
    // machine, then reads them back. Each run overwrites the files of the one before.
    ToolRun Run(const std::vector<std::string>& args) {
        const auto outFile = machine.prefix() / "dump.out";
        const auto errFile = machine.prefix() / "dump.err";
        // The variable is set for this one command only and points the tool at the temporary
        // machine.
        std::string command = "KETTRIX_PREFIX=" + Quoted(machine.prefix().string()) + " " +
                              Quoted(KETTRIX_BINARY_DIR "/bin/kettrix") + " dump";
        for (const std::string& arg : args) {
            command += " " + Quoted(arg);
        }
        command += " >" + Quoted(outFile.string()) + " 2>" + Quoted(errFile.string());
        const int status = std::system(command.c_str());
        ToolRun run;
        // system returns a wait status, not the exit code, which has to be extracted first.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = Read(outFile);
        run.err = Read(errFile);
        return run;
    }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(DumpTest, JsonOfTheProgramsFileListsRecordsByPosition) {
    // The third path holds two bytes outside ASCII. In the UTF-8 output 0xC4 becomes U+00C4 (C3
    // 84), and 0x81 becomes the replacement character U+FFFD (EF BF BD). Backslashes are doubled
    // by JSON, and the free slot keeps its place in the array, so that links still match
    // positions.
    WriteHyp(EncodeHyp({{{"C:\\APP\\MAIN.EXE", 1, {1}, {}},
                         {"", 2, {}, {}},
                         {"C:\\APP\\\xC4\x81.DLL", 0, {}, {0}}},
                        {1}}));
    const ToolRun run = Run({"--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "{\"records\": [\n"
        "  {\"path\": \"C:\\\\APP\\\\MAIN.EXE\", \"state\": 1, \"uses\": [1], \"used_by\": []},\n"
        "  {\"path\": \"\", \"state\": 2, \"uses\": [], \"used_by\": []},\n"
        "  {\"path\": \"C:\\\\APP\\\\\xC3\x84\xEF\xBF\xBD.DLL\", \"state\": 0, \"uses\": [], "
        "\"used_by\": [0]}\n"
        "], \"free_slots\": [1]}\n");
}

TEST_F(DumpTest, TextShowsEveryRecordAndItsLinks) {
    WriteHyp(EncodeHyp(WorkedExample()));
    const ToolRun run = Run({});
    EXPECT_EQ(run.status, 0) << run.err;
    // A direction without links gets no line: record 0 shows only its uses, record 1 only its
    // user.
    EXPECT_EQ(run.out, "C:\\KETTRIX\\HYPERLINK.HYP: 2 records, 0 free slots\n"
                       "    0  state 1  C:\\APP\\MAIN.EXE\n"
                       "       uses: 1\n"
                       "    1  state 1  C:\\APP\\TOOLS.DLL\n"
                       "       used by: 0\n");
}

TEST_F(DumpTest, ReadsADosPathOrAHostPath) {
    machine.WriteFile('C', "OTHER/LIST.HYP", EncodeHyp({}));
    EXPECT_EQ(Run({"--json", "C:\\OTHER\\LIST.HYP"}).out,
              "{\"records\": [], \"free_slots\": []}\n");
    // Lies outside every drive directory, so it can only be reached as a host path. The option
    // comes after the path here and before it above.
    const auto outside = machine.prefix() / "outside" / "list.hyp";
    std::filesystem::create_directories(outside.parent_path());
    std::ofstream(outside, std::ios::binary) << EncodeHyp(WorkedExample());
    const ToolRun run = Run({outside.string(), "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("TOOLS.DLL"), std::string::npos);
}

TEST_F(DumpTest, RejectionNamesReasonAndOffset) {
    // The offset is where the item that failed begins, not where the data ends: cut to 60 bytes,
    // the file ends inside the second path, which starts at 48. Byte 45 is the second record's
    // tag, byte 8 the class name and byte 4 the schema.
    const std::string example = EncodeHyp(WorkedExample());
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        WriteHyp(c.bytes);
        const ToolRun run = Run({"--json"});
        EXPECT_EQ(run.status, 1);
        // Nothing may be printed before the whole file has been accepted, or a caller could take
        // half a list for JSON.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Status 1 means the file could not be read; 2 means the command line itself was wrong, by an
// unknown option or a second path.
TEST_F(DumpTest, MissingFileFailsAndBadUsageIsExit2) {
    EXPECT_EQ(Run({}).status, 1);
    EXPECT_NE(Run({}).err.find("cannot be opened (file not found)"), std::string::npos);
    EXPECT_EQ(Run({(machine.prefix() / "nothing.hyp").string()}).status, 1);
    EXPECT_EQ(Run({"--yaml"}).status, 2);
    EXPECT_EQ(Run({"A.HYP", "B.HYP"}).status, 2);
}

} // namespace
} // namespace kettrix::testing
