// Links inside a drive: reads may follow them, every write, creation, replacement, rename and
// removal acts on the name itself.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "platform/kernel/wholefile.h"
#include "platform/machine/dospath.h"
#include "platform/win16.h"
#include "tests/support/temp_machine.h"

namespace {

namespace fs = std::filesystem;

// Checks what the DOS calls do to a symbolic link and a hard link that stand beside their target
// in C:\WINDOWS\SYSTEM. Each test starts from the fixture's target, its two links and a separate
// new file, acts through DOS paths and then looks at the host files directly. ReadBytes gives that
// host view, so damage to the target shows even when the call reported an error.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LinkRuleTest : public ::testing::Test {
protected:
    LinkRuleTest() {
        m_target = machine.WriteFile('C', "WINDOWS/SYSTEM/TARGET.DLL", "the module");
        // The link holds a bare file name, which resolves in the link's own folder, so it still
        // leads to the target after a rename within that folder.
        fs::create_symlink("TARGET.DLL", machine.Host('C', "WINDOWS/SYSTEM/SYMBOLIC.DLL"));
        fs::create_hard_link(m_target, machine.Host('C', "WINDOWS/SYSTEM/HARD.DLL"));
        machine.WriteFile('C', "WINDOWS/SYSTEM/NEW.TMP", "a new file");
    }

    kettrix::testing::TempMachine machine;
    fs::path m_target;
};

// Gives 0 for a successful open and closes the handle at once, so one check leaves no open file
// behind for the next.
UINT OpenError(LPCSTR path, UINT style) {
    OFSTRUCT of;
    const HFILE file = OpenFile(path, &of, style);
    if (file != HFILE_ERROR) {
        _lclose(file);
        return 0;
    }
    return of.nErrCode;
}

TEST_F(LinkRuleTest, NoWriteGoesThroughALinkOfEitherKind) {
    // Kept because a refused write could still have changed the mode of the target through the
    // link.
    const fs::perms mode = fs::status(m_target).permissions();
    for (const char* link :
         {"C:\\WINDOWS\\SYSTEM\\SYMBOLIC.DLL", "C:\\WINDOWS\\SYSTEM\\HARD.DLL"}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(dos_islink(link), 1);
        EXPECT_EQ(OpenError(link, OF_READ), 0u); // reads may follow
        EXPECT_EQ(OpenError(link, OF_WRITE), ERROR_CANT_RESOLVE_FILENAME);
        EXPECT_EQ(OpenError(link, OF_CREATE | OF_WRITE), ERROR_CANT_RESOLVE_FILENAME);
        // The link is tried as the file to be replaced and then as the replacement. Both must fail
        // without using up NEW.TMP, which the second round needs again.
        EXPECT_EQ(ReplaceFile(link, "C:\\WINDOWS\\SYSTEM\\NEW.TMP"), ERROR_CANT_RESOLVE_FILENAME);
        EXPECT_EQ(ReplaceFile("C:\\WINDOWS\\SYSTEM\\NEW.TMP", link), ERROR_CANT_RESOLVE_FILENAME);
        EXPECT_EQ(ReadBytes(m_target), "the module");
        EXPECT_EQ(fs::status(m_target).permissions(), mode);
    }
    EXPECT_EQ(dos_islink("C:\\WINDOWS\\SYSTEM\\NEW.TMP"), 0);
}

TEST_F(LinkRuleTest, ALinkIsRenamedAttributedAndRemovedAsItself) {
    EXPECT_EQ(dos_setfileattr("C:\\WINDOWS\\SYSTEM\\SYMBOLIC.DLL", _A_NORMAL), 0u);
    EXPECT_EQ(dos_rename("C:\\WINDOWS\\SYSTEM\\SYMBOLIC.DLL", "C:\\WINDOWS\\SYSTEM\\MOVED.DLL"), 0);
    EXPECT_TRUE(fs::is_symlink(machine.Host('C', "WINDOWS/SYSTEM/MOVED.DLL")));
    EXPECT_EQ(dos_remove("C:\\WINDOWS\\SYSTEM\\MOVED.DLL"), 0);
    // symlink_status looks at the name itself. Following the link instead would also report a
    // dangling link as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(machine.Host('C', "WINDOWS/SYSTEM/MOVED.DLL"))));
    EXPECT_EQ(ReadBytes(m_target), "the module");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m_target)));
}

TEST_F(LinkRuleTest, AFileOpenedForReadingGivesTheDosError) {
    const auto file = kettrix::kernel::HostFileForReading("C:\\WINDOWS\\SYSTEM\\TARGET.DLL");
    ASSERT_TRUE(file);
    unsigned error = 0;
    std::FILE* stream = kettrix::kernel::OpenHostFileStream(*file, &error);
    ASSERT_NE(stream, nullptr);
    char bytes[32] = {};
    EXPECT_EQ(std::string(bytes, std::fread(bytes, 1, sizeof bytes, stream)), "the module");
    std::fclose(stream);
    // The file was looked up while it existed, so the error now comes from the open and not from
    // the lookup. Both names of the data are removed.
    fs::remove(m_target);
    fs::remove(machine.Host('C', "WINDOWS/SYSTEM/HARD.DLL"));
    EXPECT_EQ(kettrix::kernel::OpenHostFileStream(*file, &error), nullptr);
    EXPECT_EQ(error, kettrix::machine::kFileNotFound);
}

} // namespace
