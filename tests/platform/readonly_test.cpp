// A read-only file refuses writing and deletion as DOS refuses them, through every file API.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "platform/win16.h"
#include "tests/support/temp_machine.h"

namespace {

constexpr const char* kFile = "C:\\WINDOWS\\LOCKED.DLL";

struct Refusal {
    const char* name;
    // False covers success as well as a failure for another reason, so a true result pins down the
    // exact error.
    std::function<bool()> refused; // true when the call failed with access denied
};

// OpenFile reports its reason in the OFSTRUCT, not in errno; 5 is the DOS code for access denied.
bool OpenFileRefused(UINT style) {
    OFSTRUCT of;
    return OpenFile(kFile, &of, style) == HFILE_ERROR && of.nErrCode == 5;
}

// The C-style calls return -1 and leave the reason in errno, which has to be read before another
// call can change it.
bool FailedWithAccessDenied(int result) {
    return result == -1 && errno == EACCES;
}

// Each entry makes one call that would write, truncate or delete. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores. Mode 2 of
// dos_access asks about writing.
const Refusal kRefusals[] = {
    {"OpenFileWrite", [] { return OpenFileRefused(OF_WRITE); }},
    {"OpenFileReadWrite", [] { return OpenFileRefused(OF_READWRITE); }},
    {"OpenFileCreate", [] { return OpenFileRefused(OF_CREATE | OF_WRITE); }},
    {"OpenFileDelete", [] { return OpenFileRefused(OF_DELETE); }},
    {"OpenReadWrite", [] { return FailedWithAccessDenied(dos_open(kFile, _O_RDWR)); }},
    {"OpenTruncate",
     [] { return FailedWithAccessDenied(dos_open(kFile, _O_RDWR | _O_CREAT | _O_TRUNC)); }},
    {"StreamWrite", [] { return dos_fopen(kFile, "wb") == nullptr && errno == EACCES; }},
    {"StreamUpdate", [] { return dos_fopen(kFile, "r+b") == nullptr && errno == EACCES; }},
    {"StreamAppend", [] { return dos_fopen(kFile, "ab") == nullptr && errno == EACCES; }},
    {"Remove", [] { return FailedWithAccessDenied(dos_remove(kFile)); }},
    {"AccessForWriting", [] { return FailedWithAccessDenied(dos_access(kFile, 2)); }},
};

class ReadOnlyTest : public ::testing::TestWithParam<Refusal> {
protected:
    kettrix::testing::TempMachine machine;
    // Initialised from machine, so it must stay declared after it. GoogleTest builds a new fixture
    // for each test, so a case that truncates or deletes the file leaves nothing behind for the
    // next.
    std::filesystem::path host = machine.WriteFile('C', "WINDOWS/LOCKED.DLL", "kept");

    // Reads the host file directly, so the check doesn't depend on the DOS calls under test.
    std::string Bytes() const {
        std::ifstream in(host, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_P(ReadOnlyTest, RefusesWithAccessDeniedAndKeepsTheFile) {
    ASSERT_EQ(dos_setfileattr(kFile, _A_RDONLY), 0u);
    EXPECT_TRUE(GetParam().refused());
    // The error code alone would not show a call that truncated the file first and refused
    // afterwards.
    EXPECT_EQ(Bytes(), "kept");
    unsigned attrib = 0;
    ASSERT_EQ(dos_getfileattr(kFile, &attrib), 0u);
    EXPECT_EQ(attrib & _A_RDONLY, _A_RDONLY);
}

TEST_P(ReadOnlyTest, WorksOnceTheAttributeIsCleared) {
    // Setting the attribute before clearing it tests the change back, not just a file that was
    // never read-only.
    ASSERT_EQ(dos_setfileattr(kFile, _A_RDONLY), 0u);
    ASSERT_EQ(dos_setfileattr(kFile, _A_NORMAL), 0u);
    EXPECT_FALSE(GetParam().refused());
}

INSTANTIATE_TEST_SUITE_P(Calls, ReadOnlyTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOnlyReading, AReadOnlyFileStillOpensForReading) {
    // A plain TEST has no fixture, so it makes its own machine and file.
    kettrix::testing::TempMachine machine;
    machine.WriteFile('C', "WINDOWS/LOCKED.DLL", "kept");
    ASSERT_EQ(dos_setfileattr(kFile, _A_RDONLY), 0u);
    OFSTRUCT of;
    const HFILE file = OpenFile(kFile, &of, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    _lclose(file);
    std::FILE* stream = dos_fopen(kFile, "rb");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    // Mode 0 asks only whether the file exists, which the read-only attribute doesn't affect.
    EXPECT_EQ(dos_access(kFile, 0), 0);
}

} // namespace
