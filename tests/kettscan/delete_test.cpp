// "Löschen": the question, the backup in SAVE, every failure on the way with its messages, and
// what stays of the file, the backup, the list and HYPERLINK.HYP.
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "app/backup.h"
#include "app/journalfile.h"
#include "app/maindialog.h"
#include "platform/base/failures_control.h"
#include "res/resource.h"
#include "tests/kettscan/kettscan_fixture.h"
#include "tests/support/tool_run.h"

namespace {

using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test clicks the delete button of a real main dialog on a temporary machine and then
// compares what the user met with what is left on disk. The fixture writes two modules, builds the
// list, opens the dialog and selects UNUSED.DLL; PressDelete scripts the answers, clicks and pumps
// until the queue is empty. ExpectUntouched and ExpectDeleted then look at the module file, the
// list in memory and the list saved on disk, since these three have to agree. The copy tests near
// the end call BackupFile directly, and one test calls NumberedName, so those need no click.
constexpr const char* kUnused = "C:\\APPS\\UNUSED.DLL";
constexpr const char* kBackup = "C:\\KETTRIX\\SAVE\\UNUSED.DLL";
constexpr UINT kStop = MB_OK | MB_ICONSTOP;
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;

// The dialog reads the list through the globals, so the order in the constructor matters: modules
// first, then the list, then the window that shows it, then the selection.
class DeleteTest : public KettscanTest {
protected:
    DeleteTest() {
        WriteModule("APPS/UNUSED.DLL", "UNUSED", "Unused", {"KERNEL"});
        // USER.EXE imports UNUSED, so the module to be deleted has one user, whose link has to
        // disappear together with the record.
        WriteModule("APPS/USER.EXE", "USER1", "A user", {"UNUSED"});
        RebuildList();
        // Taken before any deletion, because the backup is later compared with these bytes when
        // the module itself is gone.
        m_original = HostBytes(kUnused);
        EXPECT_TRUE(m_main.Create(IDD_MAIN));
        g_pMainDialog = &m_main;
        SelectUnused();
    }
    // The window goes while m_main and the list are still alive; the base destructor afterwards
    // clears the globals that point to them.
    ~DeleteTest() override { m_main.DestroyWindow(); }

    // Finds the entry by its path, so the tests don't depend on where sorting puts it. Events up
    // to here are dropped, so SeenSince begins with what the click on delete causes.
    void SelectUnused() {
        const auto entries = Entries(List(IDC_FILES));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == kUnused) {
                kettrix::headless::SelectItem(List(IDC_FILES), static_cast<int>(i));
            }
        }
        Pump();
        ClearSeen();
    }
    // Replaces whatever answers an earlier press left over. They are used up in the order the
    // boxes appear: {IDYES, IDOK, IDNO} says yes to the first box, confirms the second and says no
    // to the third. Once they run out, the fixture answers Yes to Yes/No boxes and OK to others,
    // so a short script doesn't hang; the comparison with SeenSince shows the extra box.
    void PressDelete(std::initializer_list<int> answers) {
        m_answers.assign(answers);
        kettrix::headless::Click(GetDlgItem(m_main.m_hWnd, IDC_DELETE));
        Pump();
    }
    HWND List(int nID) const { return GetDlgItem(m_main.m_hWnd, nID); }
    bool SaveFolderEmpty() const {
        const auto save = m_machine.Host('C', "KETTRIX/SAVE");
        // A missing folder counts as empty, because one copy failure removes SAVE altogether and
        // is_empty would throw on a path that doesn't exist.
        return !std::filesystem::exists(save) || std::filesystem::is_empty(save);
    }
    bool InList(const char* pszPath) const {
        CObject* pIndex = nullptr;
        return m_list.m_mapIndex.Lookup(pszPath, pIndex) != FALSE;
    }
    // Loads the list file into a list of its own, so the result shows what was saved and not what
    // m_list holds in memory. A file that fails to load gives false.
    bool InSavedList(const char* pszPath) const {
        CHyperLinkList saved{CHyperLinkList::EmptyList{}};
        CObject* pIndex = nullptr;
        return saved.Load(g_strProgramDir) && saved.m_mapIndex.Lookup(pszPath, pIndex);
    }
    void ExpectUntouched() const {
        EXPECT_EQ(HostBytes(kUnused), m_original);
        EXPECT_TRUE(InList(kUnused));
        EXPECT_TRUE(InSavedList(kUnused));
    }
    // The journal's entries, damaged lines left out.
    std::vector<kettrix::journal::Entry> Journal() const {
        std::vector<kettrix::journal::Entry> entries;
        const auto lines = kettrix::journal::ReadJournal(g_strSaveDir);
        EXPECT_TRUE(lines);
        // EXPECT_TRUE doesn't end the function, so a journal that could not be read is replaced by
        // an empty one here instead of being dereferenced.
        for (const auto& line : lines ? *lines : std::vector<kettrix::journal::Line>()) {
            // A damaged line fails the test with its text and problem, but the remaining lines are
            // still collected.
            EXPECT_TRUE(line.entry) << line.text << ": " << line.problem;
            if (line.entry) {
                entries.push_back(*line.entry);
            }
        }
        return entries;
    }
    void ExpectDeleted() const {
        EXPECT_FALSE(HostExists(kUnused));
        EXPECT_FALSE(InList(kUnused));
        EXPECT_FALSE(InSavedList(kUnused));
        // The exact content of the list box shows that the dialog was refilled, not merely that
        // the record went.
        EXPECT_THAT(Entries(List(IDC_FILES)), ElementsAre("C:\\APPS\\USER.EXE"));
    }

    CMainDialog m_main;
    std::string m_original;
};

TEST_F(DeleteTest, YesBacksUpDeletesRemovesTheRecordSavesAndRefills) {
    PressDelete({IDYES});
    // Exactly one question and no beep: a backup that succeeds is not announced.
    EXPECT_THAT(SeenSince(), ElementsAre(Box(IDS_CONFIRMDELETE, kQuestion, kUnused)));
    EXPECT_EQ(Captions(), std::vector<std::string>{"Kettrix v1.0"});
    EXPECT_EQ(HostBytes(kBackup), m_original);
    ExpectDeleted();
    const auto journal = Journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].originalPath, kUnused);
    // The journal holds the backup's name without its folder, but the full path of the deleted
    // module.
    EXPECT_EQ(journal[0].backupName, "UNUSED.DLL");
    // The digest is computed anew from the backup on disk, so the journal's checksum is tested
    // against the stored copy.
    const auto digest = kettrix::journal::DigestFile(kBackup);
    ASSERT_TRUE(digest);
    EXPECT_EQ(journal[0].size, m_original.size());
    EXPECT_EQ(journal[0].crc, digest->crc);
    EXPECT_GT(journal[0].time, 0);
    // The user of the file lost its link; the first module is selected after the refill.
    EXPECT_EQ(SendMessage(List(IDC_FILES), LB_GETCURSEL, 0, 0), 0);
    EXPECT_THAT(Entries(List(IDC_USES)), IsEmpty());
}

TEST_F(DeleteTest, AListAnotherKettrixWroteIsLoadedBeforeTheDeletion) {
    // Another Kettrix takes the user's module out of the list while this one shows it.
    const ToolRun other = RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(),
                                  {"remove", "C:\\APPS\\USER.EXE"});
    ASSERT_EQ(other.exitCode, 0) << other.err;
    PressDelete({IDYES});
    EXPECT_EQ(HostBytes(kBackup), m_original);
    EXPECT_FALSE(HostExists(kUnused));
    // Both removals reach the file: the other one is not written back.
    EXPECT_FALSE(InSavedList(kUnused));
    EXPECT_FALSE(InSavedList("C:\\APPS\\USER.EXE"));
    // Both records are gone from the window too, which shows that the list in memory was read
    // again before the deletion.
    EXPECT_THAT(Entries(List(IDC_FILES)), IsEmpty());
}

TEST_F(DeleteTest, AnotherKettrixChangingTheListMeansMessage16AndNothingDeleted) {
    // A process of its own holds the lock, as a running kettrix or second program would; the
    // child makes system calls only, as a child of a process with threads must.
    const std::string lockFile = m_machine.Host('C', "KETTRIX/HYPERLIN.LCK").string();
    // The child reports through this pipe once it has tried the lock. Without that signal the
    // click could come before the lock is held.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
        // The braces zero the remaining fields: the start is 0, so the lock covers the first byte,
        // and l_pid is 0, which F_OFD_SETLK requires.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 1;
        // 'y' stands for both steps having worked, opening and locking; any failure sends 'n' and
        // the parent's assertion stops the test.
        const char byte = fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        // The lock lives as long as the open file, so the child has to stay alive without closing
        // it until it is killed.
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    PressDelete({IDYES, IDOK});
    kill(holder, SIGKILL);
    // Waiting makes sure the process is gone, and its lock with it, before the second deletion is
    // tried.
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_THAT(SeenSince(), ElementsAre(Box(IDS_CONFIRMDELETE, kQuestion, kUnused), StopBeep(),
                                         Box(IDS_LISTBUSY, kStop)));
    ExpectUntouched();
    EXPECT_TRUE(SaveFolderEmpty());
    // A holder that was killed leaves nothing behind that blocks.
    PressDelete({IDYES});
    ExpectDeleted();
}

TEST_F(DeleteTest, ALockFileThatIsAFolderMeansItsMessageAndNothingDeleted) {
    const auto lock = m_machine.Host('C', "KETTRIX/HYPERLIN.LCK");
    std::filesystem::remove(lock);
    // A folder cannot be opened for writing, so the lock fails for another reason than being held.
    // That case has its own message, which names the path, instead of the busy one.
    std::filesystem::create_directory(lock);
    PressDelete({IDYES, IDOK});
    EXPECT_THAT(SeenSince(),
                ElementsAre(Box(IDS_CONFIRMDELETE, kQuestion, kUnused), StopBeep(),
                            Box(IDS_LISTLOCKFAILED, kStop, "C:\\KETTRIX\\HYPERLIN.LCK")));
    ExpectUntouched();
    EXPECT_TRUE(SaveFolderEmpty());
}

TEST_F(DeleteTest, NoToTheQuestionTouchesNothing) {
    PressDelete({IDNO});
    EXPECT_THAT(SeenSince(), ElementsAre(Box(IDS_CONFIRMDELETE, kQuestion, kUnused)));
    ExpectUntouched();
    EXPECT_FALSE(HostExists(kBackup));
}

TEST_F(DeleteTest, AReadOnlyModuleLosesItsAttributesAndGoes) {
    // With these attributes set a plain deletion would be refused, so they have to be cleared
    // first. No extra question is expected for that, and the script holds a single answer.
    ASSERT_EQ(dos_setfileattr(kUnused, _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH), 0u);
    PressDelete({IDYES});
    EXPECT_EQ(HostBytes(kBackup), m_original);
    ExpectDeleted();
}

// Each failure of the copy: its message, then the question whether to delete all the same.
struct CopyFailure {
    const char* name;
    // Runs inside the test body, after the fixture has built the list and opened the dialog, so
    // the failure strikes during the deletion and not during the setup.
    std::function<void(kettrix::testing::TempMachine&)> arrange;
    UINT nIDS; // the message of the failure, with the path when it names one
    const char* pszPath;
};

class DeleteCopyFailureTest : public DeleteTest,
                              public ::testing::WithParamInterface<CopyFailure> {};

TEST_P(DeleteCopyFailureTest, ShowsWhyAsksAgainAndKeepsTheFileOnNo) {
    GetParam().arrange(m_machine);
    // Yes to the deletion, OK to the reason for the failure, No to going on without a backup.
    PressDelete({IDYES, IDOK, IDNO});
    EXPECT_THAT(SeenSince(), ElementsAre(Box(IDS_CONFIRMDELETE, kQuestion, kUnused), StopBeep(),
                                         Box(GetParam().nIDS, kStop, GetParam().pszPath),
                                         QuestionBeep(), Box(IDS_BACKUPFAILED, kQuestion)));
    EXPECT_THAT(Captions(), ::testing::Each(std::string("Kettrix v1.0")));
    ExpectUntouched();
    // Nothing that could pass for a backup stays in SAVE.
    EXPECT_TRUE(SaveFolderEmpty());
}

TEST_P(DeleteCopyFailureTest, YesDeletesWithoutTheBackup) {
    GetParam().arrange(m_machine);
    // The same path up to the last question; Yes there has to give the full result of a deletion,
    // with record, saved list and window all updated.
    PressDelete({IDYES, IDOK, IDYES});
    ExpectDeleted();
}

// Each row breaks the copy at a different step: getting a buffer, creating the backup, reading,
// writing. Read failures name the source and write failures the backup. Eight failed allocations
// are needed for the first row, since the copy still succeeds after seven, as the SmallestBuffer
// row further down shows.
const CopyFailure kCopyFailures[] = {
    {"NoMemory", [](kettrix::testing::TempMachine&) { kettrix::base::FailNextFarAllocations(8); },
     IDS_NOMEMORY, nullptr},
    {"BackupCannotBeCreated",
     [](kettrix::testing::TempMachine& m) {
         std::filesystem::remove_all(m.Host('C', "KETTRIX/SAVE"));
     },
     IDS_CREATEFAILED, kBackup},
    {"ReadError", [](kettrix::testing::TempMachine&) { kettrix::base::FailReadsAfter(0); },
     IDS_READERROR, kUnused},
    {"WriteError", [](kettrix::testing::TempMachine&) { kettrix::base::FailWritesAfter(0); },
     IDS_WRITEERROR, kBackup},
};
INSTANTIATE_TEST_SUITE_P(Rows, DeleteCopyFailureTest, ::testing::ValuesIn(kCopyFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeleteTest, AVanishedSourceShowsOpenFailureAndOnYesTheDeletionFailure) {
    std::filesystem::remove(m_machine.Host('C', "APPS/UNUSED.DLL"));
    // Four boxes need four answers: the question, the open failure, the question about the missing
    // backup, and the deletion failure, which comes because there is no file left to delete.
    PressDelete({IDYES, IDOK, IDYES, IDOK});
    EXPECT_THAT(SeenSince(), ElementsAre(Box(IDS_CONFIRMDELETE, kQuestion, kUnused), StopBeep(),
                                         Box(IDS_OPENFAILED, kStop, kUnused), QuestionBeep(),
                                         Box(IDS_BACKUPFAILED, kQuestion), StopBeep(),
                                         Box(IDS_DELETEFAILED, kStop)));
    // Record and lists stay as they were.
    EXPECT_TRUE(InList(kUnused));
    EXPECT_TRUE(InSavedList(kUnused));
    EXPECT_EQ(Entries(List(IDC_FILES)).front(), kUnused);
}

TEST_F(DeleteTest, ADeletionTheSystemRefusesKeepsRecordAndListsButClearsAttributes) {
    // A directory of a module's name: its attributes can be cleared, the deletion is refused.
    std::filesystem::remove(m_machine.Host('C', "APPS/UNUSED.DLL"));
    m_machine.MakeDir('C', "APPS/UNUSED.DLL");
    // Without the memo the program cannot tell that this is not the listed file.
    std::filesystem::remove(m_machine.Host('C', "KETTRIX/HYPROBE.DAT"));
    PressDelete({IDYES, IDOK, IDYES, IDOK});
    const auto seen = SeenSince();
    ASSERT_FALSE(seen.empty());
    // The last event is what counts here; the boxes before it are not compared. The check for an
    // empty result comes first because back() on an empty vector is undefined.
    EXPECT_EQ(seen.back(), Box(IDS_DELETEFAILED, kStop));
    EXPECT_TRUE(std::filesystem::is_directory(m_machine.Host('C', "APPS/UNUSED.DLL")));
    EXPECT_TRUE(InList(kUnused));
    EXPECT_TRUE(InSavedList(kUnused));
}

TEST_F(DeleteTest, AnEarlierBackupOfTheSameNameIsKeptUnderANumberedName) {
    m_machine.WriteFile('C', "KETTRIX/SAVE/UNUSED.DLL", "the only copy of an earlier module");
    m_machine.WriteFile('C', "KETTRIX/SAVE/UNUSED_1.DLL", "an even earlier one");
    // UNUSED_1 is taken, so the earlier backup moves to UNUSED_2 and the new one gets the plain
    // name. Three different contents show that none of them was overwritten.
    PressDelete({IDYES});
    EXPECT_THAT(SeenSince(), ElementsAre(Box(IDS_CONFIRMDELETE, kQuestion, kUnused)));
    EXPECT_EQ(HostBytes(kBackup), m_original);
    EXPECT_EQ(HostBytes("C:\\KETTRIX\\SAVE\\UNUSED_1.DLL"), "an even earlier one");
    EXPECT_EQ(HostBytes("C:\\KETTRIX\\SAVE\\UNUSED_2.DLL"), "the only copy of an earlier module");
    ExpectDeleted();
}

TEST_F(DeleteTest, AReadOnlyEarlierBackupStaysReadOnlyBesideTheNewOne) {
    m_machine.WriteFile('C', "KETTRIX/SAVE/UNUSED.DLL", "earlier");
    ASSERT_EQ(dos_setfileattr(kBackup, _A_RDONLY), 0u);
    PressDelete({IDYES});
    EXPECT_EQ(HostBytes(kBackup), m_original);
    EXPECT_EQ(HostBytes("C:\\KETTRIX\\SAVE\\UNUSED_1.DLL"), "earlier");
    unsigned attrib = 0;
    ASSERT_EQ(dos_getfileattr("C:\\KETTRIX\\SAVE\\UNUSED_1.DLL", &attrib), 0u);
    // The attribute has moved along with the file to its numbered name, and it did not keep the
    // new backup from taking the old name.
    EXPECT_TRUE(attrib & _A_RDONLY);
    ExpectDeleted();
}

// The suffix counts towards the eight characters, so the name is cut to make room. "_1" leaves
// six, and ABCDEFGH becomes ABCDEF_1; "_12" leaves five, and COMMDLG becomes COMMD_12. Short names
// such as A are not padded.
TEST_F(DeleteTest, NumberedNamesKeepTheExtensionAndFitEightCharacters) {
    EXPECT_EQ(std::string(NumberedName("C:\\S\\A.DLL", 1)), "C:\\S\\A_1.DLL");
    EXPECT_EQ(std::string(NumberedName("C:\\S\\ABCDEFGH.VBX", 1)), "C:\\S\\ABCDEF_1.VBX");
    EXPECT_EQ(std::string(NumberedName("C:\\S\\COMMDLG.DLL", 12)), "C:\\S\\COMMD_12.DLL");
    EXPECT_EQ(std::string(NumberedName("C:\\S\\NOEXT", 1)), "C:\\S\\NOEXT_1");
}

// The copy itself, by size: a short buffer after failed allocations, the empty file, exact
// multiples of the buffer.
struct CopyCase {
    const char* name;
    std::size_t size;
    // How many far allocations fail in a row before one succeeds; the copy has to go on with a
    // smaller buffer.
    std::size_t failedAllocations;
};

class BackupCopyTest : public KettscanTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(BackupCopyTest, CopiesEveryByte) {
    std::string bytes(GetParam().size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The second term keeps blocks from looking alike. i * 7 repeats every 256 bytes, so with
        // it alone offsets 0 and 8192 would both hold 0; i / 251 adds 32 at 8192. A buffer written
        // twice or in the wrong order therefore changes the result.
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    }
    m_machine.WriteFile('C', "APPS/DATA.DLL", bytes);
    kettrix::base::FailNextFarAllocations(GetParam().failedAllocations);
    EXPECT_TRUE(BackupFile("C:\\APPS\\DATA.DLL", "C:\\KETTRIX\\SAVE\\DATA.DLL"));
    EXPECT_EQ(HostBytes("C:\\KETTRIX\\SAVE\\DATA.DLL"), bytes);
    // Falling back to a smaller buffer is silent: neither a box nor a beep.
    EXPECT_THAT(SeenSince(), IsEmpty());
}

// 20000 bytes are two buffers of 8192 and a rest of 3616. 7168 * 2 + 1 leaves a single byte after
// two full buffers of the reduced size. The exact multiple and the empty file are the cases
// without a rest.
const CopyCase kCopyCases[] = {
    {"Empty", 0, 0},
    {"ExactlyOneBuffer", 8192, 0},
    {"SeveralBuffers", 20000, 0},
    {"SmallerBuffer", 7168 * 2 + 1, 1},
    {"SmallestBuffer", 3000, 7},
};
INSTANTIATE_TEST_SUITE_P(Sizes, BackupCopyTest, ::testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
