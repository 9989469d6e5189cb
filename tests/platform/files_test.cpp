// OpenFile and the _l* functions on DOS paths.
#include <gtest/gtest.h>
#include <string>

#include "platform/win16.h"
#include "tests/support/temp_machine.h"

namespace {

// Drives OpenFile and the handle calls beside it on a temporary machine, and checks return values
// together with the path and error code left in the OFSTRUCT. GoogleTest builds a new fixture for
// each test, so a test makes the files it needs itself. Within a test the order matters, since
// later lines rely on the position, handle or file that earlier ones left.
class FilesTest : public ::testing::Test {
protected:
    kettrix::testing::TempMachine machine;
};

TEST_F(FilesTest, ReadsSeeksAndReportsShortReads) {
    machine.WriteFile('C', "WINDOWS/DATA.BIN", "0123456789");
    OFSTRUCT of;
    const HFILE file = OpenFile("c:\\windows\\data.bin", &of, OF_READ | OF_SHARE_COMPAT);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\DATA.BIN");
    char buffer[16] = {};
    EXPECT_EQ(_llseek(file, 6, 0), 6);
    // Ten bytes less the six skipped leave four, so a request for eight comes back short. The
    // zeroed buffer supplies the NUL that the string comparison needs.
    EXPECT_EQ(_lread(file, buffer, 8), 4u);
    EXPECT_STREQ(buffer, "6789");
    EXPECT_EQ(_llseek(file, 100, 0), 100);
    EXPECT_EQ(_lread(file, buffer, 8), 0u);
    EXPECT_EQ(_llseek(file, -1, 0), -1);
    // Origin 2 counts from the end: 10 - 3 = 7.
    EXPECT_EQ(_llseek(file, -3, 2), 7);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(_lread(file, buffer, 1), static_cast<UINT>(HFILE_ERROR));
}

TEST_F(FilesTest, CreatesWritesTestsAndDeletes) {
    OFSTRUCT of;
    const HFILE file = OpenFile("C:\\KETTRIX\\HYPERLINK.HYP", &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\KETTRIX\\HYPERLIN.HYP"); // DOS cuts the name to 8.3
    EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
    EXPECT_TRUE(CommitFile(file));
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_TRUE(std::filesystem::exists(machine.Host('C', "KETTRIX/HYPERLIN.HYP")));
    EXPECT_NE(OpenFile("C:\\KETTRIX\\HYPERLIN.HYP", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_NE(OpenFile("C:\\KETTRIX\\HYPERLIN.HYP", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(OpenFile("C:\\KETTRIX\\HYPERLIN.HYP", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
}

TEST_F(FilesTest, FailuresCarryTheDosError) {
    // A missing file gives 2, a missing folder on the way 3, a folder opened as a file 5 and an
    // absent drive 15.
    const std::pair<const char*, WORD> cases[] = {
        {"C:\\NONE.DLL", 2}, {"C:\\NODIR\\NONE.DLL", 3}, {"C:\\WINDOWS", 5}, {"Q:\\X.DLL", 15}};
    for (const auto& [path, error] : cases) {
        OFSTRUCT of;
        EXPECT_EQ(OpenFile(path, &of, OF_READ), HFILE_ERROR) << path;
        EXPECT_EQ(of.nErrCode, error) << path;
    }
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("C:\\NODIR\\NEW.DLL", &of, OF_CREATE), HFILE_ERROR);
}

TEST_F(FilesTest, HandlesAreReused) {
    machine.WriteFile('C', "A.BIN", "a");
    OFSTRUCT of;
    const HFILE first = OpenFile("C:\\A.BIN", &of, OF_READ);
    ASSERT_NE(first, HFILE_ERROR);
    // The handle has to be free before the second open, or that open could not get the same
    // number.
    _lclose(first);
    const HFILE second = OpenFile("C:\\A.BIN", &of, OF_READ);
    EXPECT_EQ(second, first);
    _lclose(second);
}

} // namespace
