// Saving never loses the previous HYPERLINK.HYP: it is replaced only by a complete new file.
#include "tests/linkdb/hyp_model.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <sys/resource.h>

#include "platform/kernel/files_control.h"

namespace kettrix::testing {
namespace {

// Lets no file of this process grow beyond a size, as a full disk would, while it lives.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit is set, because its default action ends the process.
    // Once ignored, a write past the limit fails with an error the code can handle. Only the soft
    // limit is lowered, so it can be raised again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first and the handler second. In the opposite order a write between the
    // two calls could still meet the low limit and end the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the process-wide settings a second time, possibly while the other
    // object still needs the limit.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int);
};

// Active records with distinct paths and no links, so that the count alone decides the size of the
// file.
ListModel ManyRecords(std::size_t count) {
    ListModel model;
    for (std::size_t i = 0; i < count; ++i) {
        model.records.push_back({"C:\\M\\" + std::to_string(i) + ".DLL", 1, {}, {}});
    }
    return model;
}

class SaveTest : public HyperLinkFileTest {
protected:
    const std::string kOld = EncodeHyp(TwoModuleList());

    // An empty FilesBeside matters as much as the old bytes: a failed save must also remove the
    // partial new file it began.
    void ExpectOldFileKept() {
        EXPECT_EQ(HypBytes(), kOld);
        EXPECT_THAT(FilesBeside(), ::testing::IsEmpty());
    }
};

// An update that finds nothing to change leaves HYPERLINK.HYP alone only when a save would
// write the same bytes.
TEST_F(SaveTest, TheFileIsCurrentOnlyWhileItHoldsTheList) {
    // Each case loads the old file, applies its change and states whether the file still counts as
    // current. Equal bytes are not enough: when the same bytes are written again after loading,
    // the answer is expected to be false.
    const struct {
        const char* what;
        std::function<void(CHyperLinkList&)> change;
        bool current;
    } cases[] = {
        {"nothing changed", [](CHyperLinkList&) {}, true},
        {"a link added", [](CHyperLinkList& list) { list.GetRecord(1)->m_wUses.Add(0); }, false},
        {"a status changed",
         [](CHyperLinkList& list) { list.GetRecord(0)->m_byStatus = RECORD_STATE_NEW; }, false},
        {"a path changed",
         [](CHyperLinkList& list) { list.GetRecord(0)->m_strPath = "C:\\APP\\OTHER.EXE"; }, false},
        {"a free slot added", [](CHyperLinkList& list) { list.m_arFreeSlots.Add(1); }, false},
        {"the file written again by another", [this](CHyperLinkList&) { WriteHyp(kOld); }, false},
        {"a change saved",
         [](CHyperLinkList& list) {
             // Both ends of the link are added, record 1 using 0 and record 0 used by 1, so the
             // saved list stays symmetric. A failing ASSERT leaves only this lambda; the loop goes
             // on to its check.
             list.GetRecord(1)->m_wUses.Add(0);
             list.GetRecord(0)->m_wUsedBy.Add(1);
             ASSERT_TRUE(list.Save(kProgramDir));
         },
         true},
        {"a change whose save failed",
         [](CHyperLinkList& list) {
             list.GetRecord(1)->m_wUses.Add(0);
             list.GetRecord(0)->m_wUsedBy.Add(1);
             // With 0 the very first write fails. The setting lives outside the list, so it has to
             // be reset before anything else writes.
             kettrix::kernel::FailFileWritesAfter(0);
             EXPECT_FALSE(list.Save(kProgramDir));
             kettrix::kernel::ResetFileFailures();
         },
         false},
    };
    for (const auto& c : cases) {
        // Writing the file and loading a new list for each case keeps one change from leaking into
        // the next.
        WriteHyp(kOld);
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        ASSERT_TRUE(list.Load(kProgramDir));
        c.change(list);
        EXPECT_EQ(list.IsFileCurrent(kProgramDir) != FALSE, c.current) << c.what;
    }
}

TEST_F(SaveTest, ReplacesThePreviousFileAndLeavesNothingBeside) {
    WriteHyp(kOld);
    const ListModel model{{{"C:\\NEW.DLL", 1, {}, {}}}, {}};
    EXPECT_EQ(SaveModel(model), EncodeHyp(model));
    EXPECT_THAT(FilesBeside(), ::testing::IsEmpty());
}

TEST_F(SaveTest, FullDiskKeepsThePreviousFileAndSaysSo) {
    WriteHyp(kOld);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    // The paths alone take 10 * 10 + 90 * 11 + 400 * 12 = 5890 bytes, well past the 1024 allowed
    // below.
    Fill(list, ManyRecords(500));
    CFileException error;
    {
        // The block ends the limit right after Save, since it applies to each file the process
        // writes, including redirected test output.
        FileSizeLimit limit(1024);
        EXPECT_FALSE(list.Save(kProgramDir, &error));
    }
    EXPECT_EQ(error.m_cause, CFileException::diskFull);
    ExpectOldFileKept();
}

TEST_F(SaveTest, AFailedWriteOfThePlatformKeepsThePreviousFile) {
    WriteHyp(kOld);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    // The list must be long enough to need more than one write, or the failure set for the second
    // would never happen.
    Fill(list, ManyRecords(500));
    // The first piece of the new file is written, the second fails.
    kettrix::kernel::FailFileWritesAfter(1);
    CFileException error;
    EXPECT_FALSE(list.Save(kProgramDir, &error));
    kettrix::kernel::ResetFileFailures();
    EXPECT_EQ(error.m_cause, CFileException::diskFull);
    ExpectOldFileKept();
}

TEST_F(SaveTest, AReadOnlyListIsRefusedAndStaysReadOnly) {
    WriteHyp(kOld);
    // Only the file is made read-only, not its folder. The host would still let a rename replace
    // it, so the refusal has to come from Save itself.
    std::filesystem::permissions(HypHost(), std::filesystem::perms::owner_read);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    Fill(list, TwoModuleList());
    CFileException error;
    EXPECT_FALSE(list.Save(kProgramDir, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    ExpectOldFileKept();
    EXPECT_EQ(std::filesystem::status(HypHost()).permissions(), std::filesystem::perms::owner_read);
}

TEST_F(SaveTest, TheReplacedFileKeepsItsPermissions) {
    WriteHyp(kOld);
    using std::filesystem::perms;
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a
    // replacement left with default permissions would be noticed.
    const perms mode = perms::owner_read | perms::owner_write | perms::group_read;
    std::filesystem::permissions(HypHost(), mode);
    SaveModel({});
    EXPECT_EQ(std::filesystem::status(HypHost()).permissions(), mode);
}

TEST_F(SaveTest, AFileOrLinkPlantedBesideIsNeverWrittenThrough) {
    WriteHyp(kOld);
    const auto module = machine.WriteFile('C', "APPS/KEEP.DLL", "a module");
    // Both names lead to the module, so a save that opened either one for writing would overwrite
    // KEEP.DLL.
    for (const char* name : {"HYPERLIN.NEW", "HYP00000.NEW"}) {
        std::filesystem::create_symlink(module, machine.Host('C', std::string("KETTRIX/") + name));
    }
    const ListModel model{{{"C:\\NEW.DLL", 1, {}, {}}}, {}};
    EXPECT_EQ(SaveModel(model), EncodeHyp(model));
    // Renaming a planted link onto HYPERLINK.HYP would leave a link here, even though reading
    // through it might give the right bytes.
    EXPECT_FALSE(std::filesystem::is_symlink(HypHost()));
    std::ifstream in(module, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a module");
    EXPECT_THAT(FilesBeside(), ::testing::UnorderedElementsAre("HYPERLIN.NEW", "HYP00000.NEW"));
}

TEST_F(SaveTest, MoreRecordsThanAFileHoldsKeepThePreviousFileAndFail) {
    WriteHyp(kOld);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    // One record more than the 32764 that TheLargestListSavesAndLoads saves, so the two tests pin
    // the limit from both sides.
    Fill(list, ManyRecords(32765));
    EXPECT_FALSE(list.Save(kProgramDir));
    ExpectOldFileKept();
}

TEST_F(SaveTest, TheLargestListSavesAndLoads) {
    const ListModel model = ManyRecords(32764);
    SaveModel(model);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(list.Load(kProgramDir));
    EXPECT_EQ(ModelOf(list), model);
}

TEST_F(SaveTest, MissingProgramDirectoryFailsWithoutTouchingAnything) {
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    EXPECT_FALSE(list.Save("C:\\NOWHERE\\"));
    // The save must not create the missing folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(machine.Host('C', "NOWHERE")));
}

TEST_F(SaveTest, AStaleNewFileOfAnInterruptedSaveIsLeftAlone) {
    WriteHyp(kOld);
    machine.WriteFile('C', "KETTRIX/HYPERLIN.NEW", std::string(5000, 'x'));
    // An empty list is four zero bytes, so leftovers of the 5000 stale ones would show at once.
    EXPECT_EQ(SaveModel({}), Bytes({0, 0, 0, 0}));
    EXPECT_THAT(FilesBeside(), ::testing::ElementsAre("HYPERLIN.NEW"));
}

} // namespace
} // namespace kettrix::testing
