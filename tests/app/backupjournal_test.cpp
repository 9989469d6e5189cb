// The backup journal's lines: what is believed, what is reported and skipped, and a write cut
// short at the end.
#include <gtest/gtest.h>

#include "app/backupjournal.h"

namespace {

using kettrix::journal::Entry;
using kettrix::journal::FormatLine;
using kettrix::journal::ParseJournal;
using kettrix::journal::ParseLine;

// A journal line is six tab-separated fields, and the tests take it from FormatLine through
// ParseLine and ParseJournal. kEntry is the shared sample: it must survive the round trip
// unchanged, and its line is cut and joined to build a damaged journal. ParseLine either yields an
// entry or names the problem, so bad text never turns into a path to act on. ParseJournal adds the
// rule that a line counts only once its newline is there.
const Entry kEntry{1766200000, 1234, 0x0BADF00D, "DRUCKE_1.DLL",
                   "C:\\WINDOWS\\SYSTEM\\DRUCKER.DLL"};

TEST(BackupJournal, AnEntryReadsBackAsWritten) {
    const std::string line = FormatLine(kEntry);
    // The checksum is padded to eight hex digits, so 0x0BADF00D keeps its leading zero. The line
    // carries no newline; whoever stores it has to add one, since ParseJournal depends on it.
    EXPECT_EQ(line,
              "K1\t1766200000\t1234\t0BADF00D\tDRUCKE_1.DLL\tC:\\WINDOWS\\SYSTEM\\DRUCKER.DLL");
    std::string problem;
    EXPECT_EQ(ParseLine(line, &problem), kEntry) << problem;
}

TEST(BackupJournal, DamagedLinesAreReportedNotFollowed) {
    struct Case {
        const char* pszLine;
        const char* pszProblem;
    };
    // The rows vary one valid line and are grouped by the first check that fails: field count and
    // mark, then numbers, backup name and original path. 99999999999 is beyond 32 bits, and a
    // checksum of "A" lacks its eight digits. A backup name with a directory part could lead out
    // of SAVE. The original path needs a drive letter, backslashes, no "..", a file name at the
    // end and 8.3 names, which LONGFILENAME with 12 characters breaks.
    const Case cases[] = {
        {"K1\t1\t2\t0000000A\tA.DLL", "not a journal line"},
        {"K1\t1\t2\t0000000A\tA.DLL\tC:\\A.DLL\textra", "not a journal line"},
        {"K2\t1\t2\t0000000A\tA.DLL\tC:\\A.DLL", "not a journal line"},
        {"K1\tx\t2\t0000000A\tA.DLL\tC:\\A.DLL", "bad time, size or CRC-32"},
        {"K1\t1\t-2\t0000000A\tA.DLL\tC:\\A.DLL", "bad time, size or CRC-32"},
        {"K1\t1\t99999999999\t0000000A\tA.DLL\tC:\\A.DLL", "bad time, size or CRC-32"},
        {"K1\t1\t2\tA\tA.DLL\tC:\\A.DLL", "bad time, size or CRC-32"},
        {"K1\t1\t2\t0000000G\tA.DLL\tC:\\A.DLL", "bad time, size or CRC-32"},
        {"K1\t1\t2\t0000000A\t..\\A.DLL\tC:\\A.DLL", "backup name is not a plain name in SAVE"},
        {"K1\t1\t2\t0000000A\tSUB\\A.DLL\tC:\\A.DLL", "backup name is not a plain name in SAVE"},
        {"K1\t1\t2\t0000000A\t\tC:\\A.DLL", "backup name is not a plain name in SAVE"},
        {"K1\t1\t2\t0000000A\tA.DLL\tC:\\APPS\\..\\A.DLL",
         "original path is not an absolute DOS path"},
        {"K1\t1\t2\t0000000A\tA.DLL\tA.DLL", "original path is not an absolute DOS path"},
        {"K1\t1\t2\t0000000A\tA.DLL\tC:/A.DLL", "original path is not an absolute DOS path"},
        {"K1\t1\t2\t0000000A\tA.DLL\t1:\\A.DLL", "original path is not an absolute DOS path"},
        {"K1\t1\t2\t0000000A\tA.DLL\tC:\\APPS\\", "original path is not an absolute DOS path"},
        {"K1\t1\t2\t0000000A\tA.DLL\tC:\\LONGFILENAME.DLL",
         "original path is not an absolute DOS path"},
    };
    for (const Case& c : cases) {
        // A new string for each row keeps a message left by an earlier one from matching.
        std::string problem;
        EXPECT_FALSE(ParseLine(c.pszLine, &problem)) << c.pszLine;
        EXPECT_EQ(problem, c.pszProblem) << c.pszLine;
    }
    std::string problem;
    // This text has no tabs either, so the answer shows that the length is checked before the
    // fields.
    EXPECT_FALSE(ParseLine(std::string(600, 'x'), &problem));
    EXPECT_EQ(problem, "line too long");
}

TEST(BackupJournal, ALastLineWithoutItsEndIsACutWriteAndLeftOut) {
    const std::string good = FormatLine(kEntry);
    // The first 20 bytes of a good line end after the first checksum digit, like a write that
    // stopped there. The complete but unreadable "broken" is kept with its text and no entry,
    // while the tail is dropped without a report.
    const std::string bytes = good + "\nbroken\n" + good.substr(0, 20);
    const auto lines = ParseJournal(bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].entry, kEntry);
    EXPECT_FALSE(lines[1].entry);
    EXPECT_EQ(lines[1].text, "broken");
    EXPECT_TRUE(ParseJournal("").empty());
    // Even a complete entry is left out without its newline, because nothing else shows that the
    // write reached its end.
    EXPECT_TRUE(ParseJournal(good).empty());
}

} // namespace
