// The incremental update and record removal: small trees with known outcomes, the counters, reuse
// of free slots, and a failed update that must not leave unanalysed records behind.
#include "tests/engine/engine_fixture.h"

#include "engine/linking.h"
#include "platform/backend/headless/headless.h"
#include "platform/kernel/localmem_control.h"
#include "res/resource.h"

namespace {

using Words = std::vector<WORD>;

// Keeps order and repeats, which the checks on free positions and doubled links depend on.
Words WordsOf(const CWordArray& ar) {
    Words words;
    for (int i = 0; i < ar.GetSize(); ++i) {
        words.push_back(ar[i]);
    }
    return words;
}

class UpdateTest : public EngineTest {
protected:
    // Appends a record with the given state and links.
    void AddRecord(const char* pszPath, BYTE byStatus, Words uses, Words usedBy) {
        CHyperLinkData* pRecord = new CHyperLinkData;
        pRecord->m_strPath = pszPath;
        pRecord->m_byStatus = byStatus;
        // Links are positions in m_arRecords, so a record may name one that is added later.
        for (const WORD w : uses) {
            pRecord->m_wUses.Add(w);
        }
        for (const WORD w : usedBy) {
            pRecord->m_wUsedBy.Add(w);
        }
        // The path is not entered in m_mapIndex here; the tests call SaveAndReload afterwards, and
        // loading fills the index.
        m_list.m_arRecords.Add(pRecord);
    }
    // Saves m_list and reads it back, as at start-up.
    void SaveAndReload() {
        ASSERT_TRUE(m_list.Save(g_strProgramDir));
        m_list.Empty();
        ASSERT_TRUE(m_list.Load(g_strProgramDir));
    }
    const CHyperLinkData& Record(int i) const { return *m_list.GetRecord(i); }
};

// Position 2 is free at the start. B.DLL has no file, so its removal adds 1 and the free positions
// are 2, 1; C.DLL takes the last, 1, and 2 remains.
TEST_F(UpdateTest, ANewModuleTakesTheLastFreedPosition) {
    WriteModule('C', "APP/A.EXE", {"C"});
    WriteModule('C', "APP/C.DLL");
    AddRecord("C:\\APP\\A.EXE", 1, {1}, {});
    AddRecord("C:\\APP\\B.DLL", 1, {}, {0});
    AddRecord("", 2, {}, {});
    m_list.m_arFreeSlots.Add(2);
    SaveAndReload();

    Update(m_list);
    EXPECT_EQ(m_lines[IDC_NOTE1], "Gefundene Ver\xE4nderungen:");
    EXPECT_EQ(m_lines[IDC_NOTE2], "Neue Dateien: 1");
    EXPECT_EQ(m_lines[IDC_NOTE3], "Gel\xF6schte Dateien: 1");
    ASSERT_EQ(m_list.m_arRecords.GetSize(), 3);
    EXPECT_EQ(RecordPaths(), (std::vector<std::string>{"C:\\APP\\A.EXE", "C:\\APP\\C.DLL", ""}));
    EXPECT_EQ(WordsOf(m_list.m_arFreeSlots), Words{2});
    // No memo tells that A is unchanged since its analysis: it is analysed again at its
    // position, so its link to B is gone and its import of C gives a link.
    EXPECT_EQ(WordsOf(Record(0).m_wUses), Words{1});
    EXPECT_EQ(WordsOf(Record(1).m_wUsedBy), Words{0});
    EXPECT_EQ(Record(1).m_byStatus, 1);
    EXPECT_EQ(Record(2).m_byStatus, 2);
    EXPECT_EQ(FileView(), View(m_list));
}

TEST_F(UpdateTest, NothingChangedReportsNothingAndSavesTheSameBytes) {
    WriteModule('C', "APP/A.EXE", {"B"});
    WriteModule('C', "APP/B.DLL");
    Rebuild(m_list);
    const std::string strBefore = FileBytes();
    // The second run starts from what the first left, so an update's own result must be stable
    // too.
    for (int nRun = 0; nRun < 2; ++nRun) {
        Update(m_list);
        EXPECT_EQ(m_lines[IDC_NOTE2], "Neue Dateien: 0");
        EXPECT_EQ(m_lines[IDC_NOTE3], "Gel\xF6schte Dateien: 0");
        EXPECT_EQ(FileBytes(), strBefore);
    }
}

TEST_F(UpdateTest, EmptyListGainsTheLinksOfAFullRebuild) {
    WriteModule('C', "APP/A.EXE", {"B"});
    WriteModule('C', "APP/B.DLL", {"A"}, "uses a.exe? no: c.vbx");
    WriteModule('C', "APP/C.VBX");
    Update(m_list);
    const ListView updated = View(m_list);
    CHyperLinkList rebuilt{CHyperLinkList::EmptyList{}};
    Rebuild(rebuilt);
    // View goes by path, so the two lists may hold their records at different positions.
    EXPECT_EQ(updated, View(rebuilt));
}

TEST_F(UpdateTest, VanishedModulesAreRemovedOnceAndTheirUsersUnlinked) {
    WriteModule('C', "APP/A.EXE", {"B"});
    WriteModule('C', "APP/B.DLL");
    Rebuild(m_list);
    std::filesystem::remove(m_machine.Host('C', "APP/B.DLL"));
    Update(m_list);
    EXPECT_EQ(m_lines[IDC_NOTE3], "Gel\xF6schte Dateien: 1");
    EXPECT_TRUE(View(m_list).at("C:\\APP\\A.EXE").uses.empty());
    Update(m_list);
    // The freed record stays in the list without a path and must not be counted as deleted again.
    EXPECT_EQ(m_lines[IDC_NOTE3], "Gel\xF6schte Dateien: 0");

    // It comes back: a record of its own again, but its old users are not analysed again.
    WriteModule('C', "APP/B.DLL");
    Update(m_list);
    EXPECT_EQ(m_lines[IDC_NOTE2], "Neue Dateien: 1");
    EXPECT_EQ(View(m_list).count("C:\\APP\\B.DLL"), 1u);
    EXPECT_TRUE(View(m_list).at("C:\\APP\\A.EXE").uses.empty());
    // The returning module took the freed position instead of a new one.
    EXPECT_TRUE(m_list.m_arFreeSlots.GetSize() == 0);
}

TEST_F(UpdateTest, NewModulesLinkToEachOtherAndToExistingLibraries) {
    WriteModule('C', "APP/OLD.DLL");
    Rebuild(m_list);
    WriteModule('C', "APP/NEW1.EXE", {"OLD", "NEW2", "NEW1"});
    WriteModule('C', "APP/NEW2.DLL");
    Update(m_list);
    const ListView view = View(m_list);
    EXPECT_EQ(view.at("C:\\APP\\NEW1.EXE").uses,
              (std::set<std::string>{"C:\\APP\\OLD.DLL", "C:\\APP\\NEW2.DLL"}));
    EXPECT_EQ(view.at("C:\\APP\\OLD.DLL").usedBy, (std::set<std::string>{"C:\\APP\\NEW1.EXE"}));
    EXPECT_EQ(view.at("C:\\APP\\NEW2.DLL").usedBy, (std::set<std::string>{"C:\\APP\\NEW1.EXE"}));
    // State 1 marks an analysed record; a new one left in state 0 would show here.
    for (const auto& [path, record] : view) {
        EXPECT_EQ(record.nStatus, 1) << path;
    }
}

// Without a work buffer the update ends with message 1; the list goes back to the file, so no
// record in state 0 and no unsaved removal can reach the file through a later save.
TEST_F(UpdateTest, FailedUpdateLeavesTheListAsTheFileHoldsIt) {
    WriteModule('C', "APP/A.EXE", {"B"});
    WriteModule('C', "APP/B.DLL");
    WriteModule('C', "APP/KEEP.DLL");
    Rebuild(m_list);
    const std::string strBefore = FileBytes();
    const ListView before = View(m_list);
    std::filesystem::remove(m_machine.Host('C', "APP/B.DLL"));
    WriteModule('C', "APP/NEW.DLL");
    // The heap starts to fail at this line of the dialog, when vanished and new modules are
    // already worked into the list in memory, so going back to the file has something to undo.
    m_onLine = [](int nID, const std::string& text) {
        if (nID == IDC_DETAIL && text == "HyperLinks werden aktualisiert...") {
            kettrix::localmem::FailAfter(0);
        }
    };
    kettrix::headless::ClearEvents();
    Update(m_list);
    // Memory must be available again for the removal and the second update below.
    kettrix::localmem::ResetFailures();

    const auto& events = kettrix::headless::Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, kettrix::headless::Event::Kind::Beep);
    EXPECT_EQ(events[1].text,
              "Zu wenig freier Arbeitsspeicher. Funktion kann nicht ausgef\xFChrt werden.");
    EXPECT_EQ(FileBytes(), strBefore);
    EXPECT_EQ(View(m_list), before);
    EXPECT_EQ(FindWindow(nullptr, "Bitte warten..."), nullptr);

    // The saving removal writes the whole list, so a leftover of the failed run, such as a record
    // for NEW.DLL or the loss of B.DLL, would show in the file.
    RemoveModule(m_list, "C:\\APP\\KEEP.DLL", TRUE);
    ListView expected = before;
    expected.erase("C:\\APP\\KEEP.DLL");
    EXPECT_EQ(FileView(), expected);

    // Left in place, the hook would make this update fail too.
    m_onLine = nullptr;
    Update(m_list);
    const ListView after = View(m_list);
    EXPECT_EQ(after.count("C:\\APP\\B.DLL"), 0u);
    EXPECT_EQ(after.at("C:\\APP\\NEW.DLL").nStatus, 1);
    EXPECT_TRUE(after.at("C:\\APP\\A.EXE").uses.empty());
}

TEST_F(UpdateTest, FailedRebuildKeepsTheSavedList) {
    WriteModule('C', "APP/A.EXE", {"B"});
    WriteModule('C', "APP/B.DLL");
    Rebuild(m_list);
    const std::string strBefore = FileBytes();
    WriteModule('C', "APP/NEW.DLL");
    // Here the heap fails from the start of the run. NEW.DLL must reach neither the file nor the
    // list in memory.
    kettrix::localmem::FailAfter(0);
    Rebuild(m_list);
    kettrix::localmem::ResetFailures();
    EXPECT_EQ(FileBytes(), strBefore);
    EXPECT_EQ(View(m_list), FileView());
    EXPECT_EQ(FindWindow(nullptr, "Bitte warten..."), nullptr);
}

// The largest block the heap gives is 3 KB: the request shrinks by 1 KB from 0x6000 to 3072 and
// the analysis runs with it.
TEST_F(UpdateTest, WorkBufferBacksOffInKilobyteSteps) {
    // The 5000 filler bytes put the names past the first block of a 3 KB buffer.
    WriteModule('C', "APP/APP.EXE", {"LIB"}, std::string(5000, 'x') + " app.exe lib.dll");
    WriteModule('C', "APP/LIB.DLL");
    kettrix::localmem::LimitBlockSize(3 * 1024 + 100);
    CScanBuffer buffer(m_list);
    EXPECT_TRUE(buffer.Obtained());
    // 0x6000 is 24 KB. A request of 4096 is still above the limit of 3172 bytes and 3072 is below
    // it, so 21 steps are taken.
    EXPECT_EQ(m_list.m_nScanBufferSize, 0x6000 - 21 * 1024);
    // Given back first because the rebuild obtains a buffer of its own.
    buffer.Release();
    Rebuild(m_list);
    kettrix::localmem::ResetFailures();
    EXPECT_EQ(View(m_list).at("C:\\APP\\APP.EXE").uses,
              (std::set<std::string>{"C:\\APP\\LIB.DLL"}));
}

TEST_F(UpdateTest, RemovalUnlinksTheRecordOnBothSidesAndFreesItsSlot) {
    AddRecord("C:\\APP\\APP.EXE", 1, {1, 2}, {});
    AddRecord("C:\\APP\\LIB1.DLL", 1, {2}, {0});
    AddRecord("C:\\APP\\LIB2.DLL", 1, {}, {0, 1});
    SaveAndReload();
    const std::string strBefore = FileBytes();

    // Position 1 leaves both sides: record 0 drops it from {1, 2} and record 2 from {0, 1}. FALSE
    // changes memory only, so the file keeps its bytes.
    RemoveModule(m_list, "C:\\APP\\LIB1.DLL", FALSE);
    EXPECT_EQ(WordsOf(Record(0).m_wUses), Words{2});
    EXPECT_TRUE(Record(1).m_strPath.IsEmpty());
    EXPECT_EQ(Record(1).m_byStatus, 2);
    EXPECT_TRUE(Record(1).m_wUses.GetSize() == 0 && Record(1).m_wUsedBy.GetSize() == 0);
    EXPECT_EQ(WordsOf(Record(2).m_wUsedBy), Words{0});
    EXPECT_EQ(WordsOf(m_list.m_arFreeSlots), Words{1});
    EXPECT_EQ(m_list.m_mapIndex.GetCount(), 2);
    EXPECT_EQ(FileBytes(), strBefore);

    // Neither call finds a record: the first path is already gone, and the second differs in case.
    // No save may follow, or the removal above would reach the file.
    RemoveModule(m_list, "C:\\APP\\LIB1.DLL", TRUE);
    RemoveModule(m_list, "c:\\app\\lib2.dll", TRUE);
    EXPECT_EQ(FileBytes(), strBefore);

    // This save also carries the earlier unsaved removal; the free positions keep the order of
    // removal, 1 then 0.
    RemoveModule(m_list, "C:\\APP\\APP.EXE", TRUE);
    EXPECT_EQ(WordsOf(m_list.m_arFreeSlots), (Words{1, 0}));
    EXPECT_TRUE(Record(2).m_wUsedBy.GetSize() == 0);
    CHyperLinkList saved{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(saved.Load(g_strProgramDir));
    EXPECT_EQ(WordsOf(saved.m_arFreeSlots), (Words{1, 0}));
    EXPECT_EQ(saved.GetRecord(0)->m_byStatus, 2);
}

TEST_F(UpdateTest, RemovalTakesOutEveryOccurrenceAndAcceptsTheRecordsOwnPath) {
    AddRecord("C:\\LIB.DLL", 1, {}, {1, 1, 2});
    AddRecord("C:\\A.EXE", 1, {0, 2, 0}, {});
    AddRecord("C:\\B.EXE", 1, {0}, {1});
    SaveAndReload();
    // The argument is the record's own path, which the removal clears, so the work must not depend
    // on it afterwards.
    RemoveModule(m_list, Record(0).m_strPath, FALSE);
    // {0, 2, 0} loses both zeros, not just the first.
    EXPECT_EQ(WordsOf(Record(1).m_wUses), Words{2});
    EXPECT_TRUE(Record(2).m_wUses.GetSize() == 0);
    EXPECT_EQ(m_list.m_mapIndex.GetCount(), 2);
}

// One new module follows two removals. Positions 0 and 1 are freed in that order, N1.DLL takes 1,
// and 0 stays free.
TEST_F(UpdateTest, TwoRemovedThenTwoNewReuseTheLaterFreedFirst) {
    WriteModule('C', "A.DLL");
    WriteModule('C', "B.DLL");
    WriteModule('C', "C.DLL");
    Rebuild(m_list);
    const std::vector<std::string> paths = RecordPaths();
    // The paths come from the records because the order of files within a directory is not fixed;
    // substr(3) drops the drive, colon and backslash.
    std::filesystem::remove(m_machine.Host('C', paths[0].substr(3)));
    std::filesystem::remove(m_machine.Host('C', paths[1].substr(3)));
    WriteModule('C', "SUB/N1.DLL");
    Update(m_list);
    EXPECT_EQ(RecordPaths()[1], "C:\\SUB\\N1.DLL");
    EXPECT_EQ(WordsOf(m_list.m_arFreeSlots), Words{0});
}

} // namespace
