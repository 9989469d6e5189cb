// CFile on DOS paths of a temporary machine.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/afx.h"
#include "tests/support/temp_machine.h"

namespace {

using kettrix::testing::TempMachine;

// The tests open, write and replace files through DOS paths with CFile, then check the outcome
// from the host's side, where HostBytes reads the bytes directly and so does not depend on the
// class under test. TempMachine maps the DOS drive to host paths and supplies prepared files.
// GoogleTest builds a new fixture for each test, so the same file names can be used again without
// leftovers. Open reports failure by its result and an exception object, whereas Write and Replace
// throw.
std::string HostBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CFileTest : public ::testing::Test {
protected:
    TempMachine machine;
};

TEST_F(CFileTest, OpeningAMissingFileReportsTheCause) {
    CFile file;
    CFileException error;
    // KETTRIX exists on the machine, so only the file is missing. A missing directory or an
    // unknown drive, as in the next two calls, counts as a bad path instead. The same error object
    // is filled anew each time.
    EXPECT_FALSE(file.Open("C:\\KETTRIX\\MISSING.BIN", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(file.Open("C:\\NODIR\\MISSING.BIN", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
    EXPECT_FALSE(file.Open("Q:\\X.BIN", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
}

TEST_F(CFileTest, WritesReadsAndMeasures) {
    {
        // The inner scope ends this CFile before the host reads the file and a second CFile opens
        // it.
        CFile file;
        ASSERT_TRUE(file.Open("C:\\KETTRIX\\DATA.BIN", CFile::modeCreate | CFile::modeWrite));
        EXPECT_EQ(file.GetFilePath(), "C:\\KETTRIX\\DATA.BIN");
        file.Write("0123456789", 10);
        file.Flush();
        file.Close();
    }
    EXPECT_EQ(HostBytes(machine.Host('C', "KETTRIX/DATA.BIN")), "0123456789");
    CFile file;
    ASSERT_TRUE(file.Open("C:\\KETTRIX\\DATA.BIN", CFile::modeRead | CFile::shareCompat));
    char bytes[16] = {};
    EXPECT_EQ(file.Read(bytes, 4), 4u);
    EXPECT_EQ(file.GetLength(), 10u); // and the position stays where it was
    // Four bytes are already read, so a request for 16 returns the remaining 6. They overwrite the
    // first four, and the zeros from the initialiser end the text for the comparison below.
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 6u);
    EXPECT_STREQ(bytes, "456789");
    EXPECT_EQ(file.GetPosition(), 10u);
    // At the end of the file Read returns 0 and does not throw.
    EXPECT_EQ(file.Read(bytes, 1), 0u);
}

TEST_F(CFileTest, CreatingDiscardsTheOldContent) {
    machine.WriteFile('C', "KETTRIX/DATA.BIN", "old content");
    CFile file;
    ASSERT_TRUE(file.Open("C:\\KETTRIX\\DATA.BIN", CFile::modeCreate | CFile::modeWrite));
    file.Close();
    EXPECT_EQ(HostBytes(machine.Host('C', "KETTRIX/DATA.BIN")), "");
}

TEST_F(CFileTest, WritingToAReadOnlyOpenFileThrows) {
    machine.WriteFile('C', "KETTRIX/DATA.BIN", "x");
    CFile file;
    ASSERT_TRUE(file.Open("C:\\KETTRIX\\DATA.BIN", CFile::modeRead));
    // The file opened without trouble; the access mode is enforced at the write, and by an
    // exception because Write has no result to test.
    EXPECT_THROW(file.Write("y", 1), CFileException);
}

TEST_F(CFileTest, ReplacePutsTheNewFileInTheOldOnesPlace) {
    machine.WriteFile('C', "KETTRIX/NEW.BIN", "new");
    machine.WriteFile('C', "KETTRIX/OLD.BIN", "old");
    // The file to be replaced comes first, its replacement second. The replacement is moved, not
    // copied, so its old name is gone and the same call must throw the second time.
    CFile::Replace("C:\\KETTRIX\\OLD.BIN", "C:\\KETTRIX\\NEW.BIN");
    EXPECT_EQ(HostBytes(machine.Host('C', "KETTRIX/OLD.BIN")), "new");
    EXPECT_FALSE(std::filesystem::exists(machine.Host('C', "KETTRIX/NEW.BIN")));
    EXPECT_THROW(CFile::Replace("C:\\KETTRIX\\OLD.BIN", "C:\\KETTRIX\\NEW.BIN"), CFileException);
}

} // namespace
