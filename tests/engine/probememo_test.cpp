// The probe memo beside HYPERLINK.HYP and the update that finds nothing to change: unchanged
// files are taken as they were, changed ones are probed again, a missing or damaged memo is
// rebuilt, and the list file is rewritten only when it would change.
#include "tests/engine/engine_fixture.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <zlib.h>

#include "app/globals.h"
#include "app/maindialog.h"
#include "engine/speed/probememo.h"

#include "platform/machine/machine.h"
#include "res/resource.h"
#include "tests/support/ne_builder.h"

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

// The paths of a memo's lines, after checking that it is the sealed text of those lines (the
// heading, the drives and a checksum of all before it) and that they are in order, each once.
std::vector<std::string> SealedPaths(const std::string& memo) {
    const std::size_t nBegin = memo.find('\n', memo.find('\n') + 1) + 1;
    const std::size_t nEnd = memo.rfind("CRC32 ");
    EXPECT_NE(nEnd, std::string::npos);
    if (nEnd == std::string::npos || nEnd < nBegin) {
        return {};
    }
    EXPECT_EQ(memo, ProbeMemo::Seal(memo.substr(nBegin, nEnd - nBegin)));
    char szChecksum[9];
    std::snprintf(szChecksum, sizeof szChecksum, "%08lx",
                  crc32(0L, reinterpret_cast<const Bytef*>(memo.data()), static_cast<uInt>(nEnd)));
    EXPECT_EQ(memo.substr(nEnd), "CRC32 " + std::string(szChecksum) + "\n");
    std::vector<std::string> paths;
    std::istringstream lines(memo.substr(nBegin, nEnd - nBegin));
    for (std::string line; std::getline(lines, line);) {
        std::size_t nAt = 0;
        for (int nField = 0; nField < 5; ++nField) {
            nAt = line.find(' ', nAt) + 1;
        }
        paths.push_back(line.substr(nAt));
    }
    EXPECT_TRUE(std::adjacent_find(paths.begin(), paths.end(), std::greater_equal<>()) ==
                paths.end());
    return paths;
}

// Far more lines than the writer buffers at once: the rebuild writes the sealed text of all of
// them, and the update merges the lines it keeps from the file with the paths it finds new.
TEST_F(ProbeMemoTest, ALargeMemoIsTheSealedTextOfItsLinesInOrder) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    constexpr int kFiles = 3000;
    for (int n = 0; n < kFiles; ++n) {
        m_machine.WriteFile('C', "APP/F" + std::to_string(n) + ".DLL", "no module");
    }
    Rebuild(m_list);
    const std::string rebuilt = MemoBytes();
    ASSERT_GT(rebuilt.size(), 2u * 64 * 1024);
    EXPECT_EQ(SealedPaths(rebuilt).size(), kFiles + 2u);

    for (int n = 0; n < kFiles; n += 10) {
        fs::remove(m_machine.Host('C', "APP/F" + std::to_string(n) + ".DLL"));
        m_machine.WriteFile('C', "APP/G" + std::to_string(n) + ".DLL", "new, no module");
    }
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(list.Load(g_strProgramDir));
    Update(list);
    const std::vector<std::string> paths = SealedPaths(MemoBytes());
    EXPECT_EQ(paths.size(), kFiles + 2u);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "C:\\APP\\F10.DLL"), 0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "C:\\APP\\G10.DLL"), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "C:\\APP\\F11.DLL"), 1);
}

// A path new to the memo noted twice in one run is written once, as it was noted last.
TEST_F(ProbeMemoTest, ANewPathNotedTwiceIsWrittenOnceAsNotedLast) {
    ProbeMemo memo(g_strProgramDir, ProbeMemo::Use::RecordOnly);
    kettrix::drivescan::EntryDetails stamp;
    stamp.size = 10;
    stamp.fileId = 7;
    memo.Note("C:\\APP\\B.DLL", &stamp, ProbeMemo::Answer{FALSE, true});
    memo.Note("C:\\APP\\A.DLL", &stamp, ProbeMemo::Answer{TRUE, true});
    stamp.size = 20;
    memo.Note("C:\\APP\\B.DLL", &stamp, ProbeMemo::Answer{TRUE, true});
    ASSERT_TRUE(memo.Save());
    const std::string memoBytes = MemoBytes();
    EXPECT_EQ(SealedPaths(memoBytes),
              (std::vector<std::string>{"C:\\APP\\A.DLL", "C:\\APP\\B.DLL"}));
    EXPECT_NE(memoBytes.find("\n20 0 0 7 1 C:\\APP\\B.DLL\n"), std::string::npos) << memoBytes;
}

// The file's lines as this run met them: the same stamp is written as the file held it, a new
// one as noted last, and a line not met goes.
TEST_F(ProbeMemoTest, AnUpdateWritesEachLineOfTheFileWithTheStampItMetLast) {
    kettrix::drivescan::EntryDetails stamp;
    stamp.fileId = 7;
    {
        ProbeMemo memo(g_strProgramDir, ProbeMemo::Use::RecordOnly);
        for (const char* pszPath : {"C:\\APP\\A.DLL", "C:\\APP\\B.DLL", "C:\\APP\\C.DLL"}) {
            memo.Note(pszPath, &stamp, ProbeMemo::Answer{FALSE, true});
        }
        ASSERT_TRUE(memo.Save());
    }
    ProbeMemo memo(g_strProgramDir, ProbeMemo::Use::Answers);
    ASSERT_EQ(memo.LastRunCandidates(), 3u);
    const auto note = [&](LPCSTR pszPath, std::uint64_t size) {
        stamp.size = size;
        memo.Note(pszPath, &stamp, memo.Test(pszPath, &stamp));
    };
    note("C:\\APP\\A.DLL", 0);
    note("C:\\APP\\B.DLL", 30);
    note("C:\\APP\\B.DLL", 40);
    EXPECT_TRUE(memo.Unchanged("C:\\APP\\A.DLL"));
    EXPECT_FALSE(memo.Unchanged("C:\\APP\\B.DLL"));
    EXPECT_FALSE(memo.Unchanged("C:\\APP\\C.DLL"));
    ASSERT_TRUE(memo.Save());
    const std::string memoBytes = MemoBytes();
    EXPECT_EQ(SealedPaths(memoBytes),
              (std::vector<std::string>{"C:\\APP\\A.DLL", "C:\\APP\\B.DLL"}));
    EXPECT_NE(memoBytes.find("\n0 0 0 7 0 C:\\APP\\A.DLL\n"), std::string::npos) << memoBytes;
    EXPECT_NE(memoBytes.find("\n40 0 0 7 0 C:\\APP\\B.DLL\n"), std::string::npos) << memoBytes;
}

// The memo speaks for the list on the disk: a run cancelled at any detail change, or one whose
// list cannot be saved, leaves the old memo as it was and no new file behind.
TEST_F(ProbeMemoTest, ARunThatDoesNotSaveItsListLeavesTheOldMemo) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    Rebuild(m_list);
    const std::string memo = MemoBytes();
    WriteModule('C', "NEW/NEW.EXE", {"LIB"});
    WriteModule('C', "NEW/TOOL.DLL");
    const fs::path aside = MemoFile().parent_path() / "HYPROBE.NEW";
    g_pHyperLinks = &m_list;
    CMainDialog main; // "Abbruch" is clicked in the progress dialog over it
    ASSERT_TRUE(main.Create(IDD_MAIN));
    g_pMainDialog = &main;
    const std::string list = FileBytes();
    for (const ProgramRun run : {kProgramRebuild, kProgramUpdate}) {
        // The first change comes while the dialog is being created, before it can be clicked.
        int n = 2;
        for (;; ++n) {
            CHyperLinkList cancelled{CHyperLinkList::EmptyList{}};
            ASSERT_TRUE(cancelled.Load(g_strProgramDir));
            CancelAtDetailChange(n);
            if (run(cancelled).result != RunResult::Cancelled) {
                break; // no nth change: the run completed
            }
            EXPECT_EQ(MemoBytes(), memo) << n;
            EXPECT_FALSE(fs::exists(aside)) << n;
        }
        EXPECT_GT(n, 4);
        WriteFileBytes(list);
        std::ofstream(MemoFile(), std::ios::binary | std::ios::trunc) << memo;
    }
    g_pMainDialog = nullptr;
    main.DestroyWindow();
    g_pHyperLinks = nullptr;
    CancelAtDetailChange(0);
    fs::remove(HostFile());
    fs::create_directory(HostFile()); // the list's save fails
    CHyperLinkList failing{CHyperLinkList::EmptyList{}};
    EXPECT_EQ(Rebuild(failing).failure, RunFailure::SaveFailed);
    EXPECT_EQ(MemoBytes(), memo);
    EXPECT_FALSE(fs::exists(aside));
    fs::remove(HostFile());
    WriteFileBytes(list);
    Rebuild(m_list);
    EXPECT_NE(MemoBytes().find("C:\\NEW\\TOOL.DLL"), std::string::npos);
    EXPECT_FALSE(fs::exists(aside));
}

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
        EXPECT_EQ(MemoBytes().rfind("KETTRIX PROBES 2\n", 0), 0u) << pszMemo;
        EXPECT_NE(MemoBytes().find("C:\\APP\\APP.EXE"), std::string::npos) << pszMemo;
    }
}

// One bit of an answer flipped, the drives' line changed, the checksum cut off: the update
// opens every candidate again, so the unchanged module stays in the list.
TEST_F(ProbeMemoTest, AMemoThatFailsItsChecksumOrNamesOtherDrivesIsNotBelieved) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    Rebuild(m_list);
    const std::string good = MemoBytes();
    const auto flip = [](std::string text, const std::string& what, char by) {
        text[text.find(what)] = by;
        return text;
    };
    const std::string apszMemos[] = {
        flip(good, "1 C:\\APP\\LIB.DLL", '0'),
        flip(good, "C=", 'Q'),
        good.substr(0, good.rfind("CRC32")),
        good + "0 0 0 1 0 C:\\APP\\LATE.DLL\n",
        good.substr(0, good.rfind("CRC32") - 1) + good.substr(good.rfind("CRC32")),
    };
    for (const std::string& memo : apszMemos) {
        m_machine.WriteFile('C', "KETTRIX/HYPROBE.DAT", memo);
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        ASSERT_TRUE(list.Load(g_strProgramDir));
        Update(list);
        EXPECT_EQ(View(list).count("C:\\APP\\LIB.DLL"), 1u) << memo;
        EXPECT_EQ(MemoBytes(), good);
    }
}

// The rebuild reads every file: a memo, however whole, does not stand in for the bytes.
TEST_F(ProbeMemoTest, TheRebuildOpensEveryCandidateWhateverTheMemoSays) {
    WriteModule('C', "APP/APP.EXE", {"LIB"});
    WriteModule('C', "APP/LIB.DLL");
    Rebuild(m_list);
    RewriteKeepingStamp(m_machine.Host('C', "APP/LIB.DLL"), 'x');
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    Rebuild(list);
    EXPECT_EQ(View(list).count("C:\\APP\\LIB.DLL"), 0u);
    EXPECT_NE(MemoBytes().find(" 0 C:\\APP\\LIB.DLL\n"), std::string::npos);
}

// A module rewritten in place (same file, time set back to the second) is analysed again at its
// position by the update, and the links it made before go.
TEST_F(ProbeMemoTest, AnUpdateAnalysesAgainAModuleRewrittenInPlace) {
    WriteModule('C', "APP/APP.EXE", {"OLD"});
    WriteModule('C', "APP/OLD.DLL");
    WriteModule('C', "APP/NEW.DLL");
    Rebuild(m_list);
    const CString strApp = "C:\\APP\\APP.EXE";
    int nApp = -1;
    for (int i = 0; i < m_list.m_arRecords.GetSize(); ++i) {
        nApp = m_list.GetRecord(i)->m_strPath == strApp ? i : nApp;
    }
    const fs::path app = m_machine.Host('C', "APP/APP.EXE");
    struct stat st {};
    ASSERT_EQ(stat(app.c_str(), &st), 0);
    const ino_t inode = st.st_ino;
    {
        kettrix::testing::NeBuilder builder;
        builder.Module("APP").Import("NEW");
        const std::string bytes = builder.Build();
        std::ofstream(app, std::ios::binary | std::ios::trunc) << bytes;
    }
    const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, app.c_str(), times, 0), 0);
    ASSERT_EQ(InodeOf(app), inode);

    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(list.Load(g_strProgramDir));
    Update(list);
    const ListView view = View(list);
    EXPECT_EQ(view.at("C:\\APP\\APP.EXE").uses, (std::set<std::string>{"C:\\APP\\NEW.DLL"}));
    EXPECT_TRUE(view.at("C:\\APP\\OLD.DLL").usedBy.empty());
    EXPECT_EQ(list.GetRecord(nApp)->m_strPath, strApp);
}

// A fixed disk whose folder went away: the update keeps its records, and says it could not
// read it.
TEST_F(ProbeMemoTest, AnUpdateKeepsTheRecordsOfADriveItCouldNotRead) {
    m_machine.AddDrive('D', kettrix::machine::DriveKind::Fixed);
    m_machine.Reboot();
    WriteModule('C', "APP/LIB.DLL");
    WriteModule('D', "PROG/PROG.EXE", {"LIB"});
    m_machine.config().path = "C:\\WINDOWS;C:\\APP";
    m_machine.Reboot();
    Rebuild(m_list);
    const ListView before = FileView();
    ASSERT_EQ(before.at("C:\\APP\\LIB.DLL").usedBy, (std::set<std::string>{"D:\\PROG\\PROG.EXE"}));
    fs::rename(m_machine.Host('D'), m_machine.Host('D').string() + ".gone");
    m_machine.Reboot();
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(list.Load(g_strProgramDir));
    const CRunOutcome outcome = Update(list);
    EXPECT_EQ(outcome.strUnreadDrives, "D");
    EXPECT_EQ(FileView(), before);
}

// Workers visit subtrees ahead and answer from the memo while the walking thread takes their
// answers in: the memo's lines stay as read (ThreadSanitizer watches this one), and the update
// of rewritten modules still ends as a rebuild would.
TEST_F(ProbeMemoTest, WorkersAnswerFromTheMemoWhileTheWalkTakesTheAnswersIn) {
    const JobsScope jobs("4");
    for (int n = 0; n < 12; ++n) {
        for (int k = 0; k < 6; ++k) {
            WriteModule('C', "APPS/A" + std::to_string(n) + "/SUB/M" + std::to_string(k) + ".DLL",
                        {k % 2 ? "KERNEL" : "M0"});
        }
    }
    Rebuild(m_list);
    for (int n = 0; n < 12; n += 2) {
        WriteModule('C', "APPS/A" + std::to_string(n) + "/SUB/M1.DLL", {"M2"});
    }
    for (int round = 0; round < 2; ++round) {
        CHyperLinkList updated{CHyperLinkList::EmptyList{}};
        ASSERT_TRUE(updated.Load(g_strProgramDir));
        Update(updated);
        CHyperLinkList rebuilt{CHyperLinkList::EmptyList{}};
        Rebuild(rebuilt);
        EXPECT_EQ(View(updated), View(rebuilt)) << round;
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
