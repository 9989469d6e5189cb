// The probe memo beside HYPERLINK.HYP and the update that finds nothing to change: unchanged
// files are taken as they were, changed ones are probed again, a missing or damaged memo is
// rebuilt, and the list file is rewritten only when it would change.
#include "tests/engine/engine_fixture.h"

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

#include "platform/machine/machine.h"

namespace {

namespace fs = std::filesystem;

class ProbeMemoTest : public EngineTest {
protected:
    fs::path MemoFile() const {
        return kettrix::machine::Current().Locate("C:\\KETTRIX\\HYPROBE.DAT", true).Host();
    }
    std::string MemoBytes() const {
        std::ifstream in(MemoFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static ino_t InodeOf(const fs::path& file) {
        struct stat st {};
        stat(file.c_str(), &st);
        return st.st_ino;
    }
    // New bytes of the same length in the same file, with its old modification time.
    static void RewriteKeepingStamp(const fs::path& file, char byFill) {
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        {
            std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
            out << std::string(static_cast<std::size_t>(st.st_size), byFill);
        }
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
};

TEST_F(ProbeMemoTest, AnUnchangedFileIsTakenAsTheLastRunFoundIt) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    Rebuild(m_list);
    ASSERT_NE(MemoBytes().find("C:\\APP\\LIB.DLL"), std::string::npos);
    // Same size, time and file: not opened again, so still a module for the update.
    RewriteKeepingStamp(m_machine.Host('C', "APP/LIB.DLL"), 'x');
    Update(m_list);
    EXPECT_EQ(View(m_list).count("C:\\APP\\LIB.DLL"), 1u);
}

TEST_F(ProbeMemoTest, AChangedFileIsProbedAgain) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    Rebuild(m_list);
    m_machine.WriteFile('C', "APP/LIB.DLL", "no module any more");
    Update(m_list);
    EXPECT_EQ(View(m_list).count("C:\\APP\\LIB.DLL"), 0u);
    EXPECT_EQ(MemoBytes().find("1 C:\\APP\\LIB.DLL"), std::string::npos);
}

TEST_F(ProbeMemoTest, AMissingOrDamagedMemoIsIgnoredAndWrittenAnew) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    for (const char* pszMemo : {"", "KETTRIX PROBES 1\n12 x\n", "something else\n"}) {
        m_machine.WriteFile('C', "KETTRIX/HYPROBE.DAT", pszMemo);
        if (!*pszMemo) {
            fs::remove(MemoFile());
        }
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        Rebuild(list);
        EXPECT_EQ(View(list).size(), 2u) << pszMemo;
        EXPECT_EQ(MemoBytes().rfind("KETTRIX PROBES 1\n", 0), 0u) << pszMemo;
        EXPECT_NE(MemoBytes().find("C:\\APP\\APP.EXE"), std::string::npos) << pszMemo;
    }
}

TEST_F(ProbeMemoTest, AnUpdateWithNothingToChangeLeavesTheListFileAlone) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    Rebuild(m_list);
    const std::string strBefore = FileBytes();
    const ino_t before = InodeOf(HostFile());
    const CRunOutcome outcome = Update(m_list);
    EXPECT_EQ(outcome.result, RunResult::Completed);
    EXPECT_TRUE(outcome.bSaved);
    EXPECT_EQ(InodeOf(HostFile()), before); // a save replaces the file
    EXPECT_EQ(FileBytes(), strBefore);
}

TEST_F(ProbeMemoTest, AnUpdateWithNothingToChangeStillWritesAListTheFileDoesNotHold) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    Rebuild(m_list);
    const std::string strList = FileBytes();
    // The file holds something else, as after a save that failed.
    CHyperLinkList empty{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(empty.Save("C:\\KETTRIX\\"));
    ASSERT_NE(FileBytes(), strList);
    Update(m_list);
    EXPECT_EQ(FileBytes(), strList);
}

} // namespace
