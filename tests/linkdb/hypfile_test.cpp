// HYPERLINK.HYP: the bytes the list is saved as, and what loading accepts and rejects.
#include "linkdb/hypformat.h"
#include "platform/kernel/files_control.h"
#include "tests/linkdb/hyp_model.h"

namespace kettrix::testing {
namespace {

namespace format = kettrix::linkdb::format;

// Worked out by hand: the record count 2, then for record 0 the new-class tag FFFF, schema 0, name
// length 14 and the name (bytes 2 to 21), path length at 22, path from 23, state at 38, uses at 39
// and used-by count at 43. Record 1 starts at 45 with the class reference 0x8001, has its path
// from 48, its state at 64 and its used-by position at 69. The count of free slots closes the file
// at 71.
const std::string kTwoModuleListBytes =
    Bytes({0x02, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00}) + "CHyperLinkData" + "\x0F" +
    "C:\\APP\\MAIN.EXE" + Bytes({0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x80, 0x10}) +
    "C:\\APP\\TOOLS.DLL" + Bytes({0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});

// The two-module list with the bytes at offset replaced.
std::string Patched(std::size_t offset, const std::string& bytes) {
    // As many bytes are replaced as are put in, so the offsets behind the patch stay valid.
    std::string patched = kTwoModuleListBytes;
    patched.replace(offset, bytes.size(), bytes);
    return patched;
}

using HypFileTest = HyperLinkFileTest;

TEST_F(HypFileTest, TwoModuleListIsSavedByteForByte) {
    // The offsets used throughout the cases below rest on this size.
    ASSERT_EQ(kTwoModuleListBytes.size(), 73u);
    EXPECT_EQ(SaveModel(TwoModuleList()), kTwoModuleListBytes);
    // The encoder is held to the same literal bytes, so tests that build files with it do not
    // depend on the program's writer.
    EXPECT_EQ(EncodeHyp(TwoModuleList()), kTwoModuleListBytes);
}

TEST_F(HypFileTest, TwoModuleListLoadsWithItsIndex) {
    WriteHyp(kTwoModuleListBytes);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(list.Load(kProgramDir));
    EXPECT_EQ(ModelOf(list), TwoModuleList());
    EXPECT_EQ(list.GetUsesPath(0, 0), "C:\\APP\\TOOLS.DLL");
    EXPECT_EQ(list.GetUsedByPath(1, 0), "C:\\APP\\MAIN.EXE");
    CObject* pIndex = nullptr;
    ASSERT_TRUE(list.m_mapIndex.Lookup("C:\\APP\\TOOLS.DLL", pIndex));
    EXPECT_EQ(static_cast<CLinkIndex*>(pIndex)->m_nIndex, 1);
    // The index compares case, so a path has to be looked up exactly as it is stored.
    EXPECT_FALSE(list.m_mapIndex.Lookup("c:\\app\\tools.dll", pIndex));
}

TEST_F(HypFileTest, EmptyListIsFourZeroBytes) {
    // Just the two counts, both zero: the class description comes with the first record and is
    // missing when there is none.
    EXPECT_EQ(SaveModel({}), Bytes({0, 0, 0, 0}));
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(list.Load(kProgramDir));
    EXPECT_EQ(list.m_arRecords.GetSize(), 0);
    EXPECT_EQ(list.GetLastIndex(), 0);
}

TEST_F(HypFileTest, OneRecordCarriesTheClassDescriptionAndNoClassTag) {
    const std::string bytes = SaveModel({{{"C:\\A.DLL", 1, {}, {}}}, {}});
    EXPECT_EQ(bytes, Bytes({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00}) + "CHyperLinkData" +
                         "\x08" + "C:\\A.DLL" + Bytes({0x01, 0, 0, 0, 0, 0, 0}));
}

TEST_F(HypFileTest, PathLengthTakesOneByteUpTo254) {
    // 0xFF in the first byte announces a two-byte length, so 254 is the longest path with a single
    // length byte; 255 is written as FF FF 00.
    for (const auto& [length, prefix] :
         {std::pair{254, Bytes({0xFE})}, std::pair{255, Bytes({0xFF, 0xFF, 0x00})}}) {
        SCOPED_TRACE(length);
        const std::string path = "C:\\" + std::string(static_cast<std::size_t>(length - 3), 'A');
        const std::string bytes = SaveModel({{{path, 1, {}, {}}}, {}});
        // The first path length is at 22, after the record count (2 bytes), tag, schema and name
        // length (6) and the class name (14).
        EXPECT_EQ(bytes.substr(22, prefix.size() + path.size()), prefix + path);
    }
}

TEST_F(HypFileTest, FreeSlotIsAnEmptyPathWithState2) {
    const ListModel model{{{"C:\\A.DLL", 1, {}, {}}, {"", 2, {}, {}}}, {1}};
    const std::string bytes = SaveModel(model);
    // tag, empty path, state 2, no uses, no used-by; then F = 1 and position 1
    EXPECT_EQ(bytes.substr(bytes.size() - 12),
              Bytes({0x01, 0x80, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00}));
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(list.Load(kProgramDir));
    EXPECT_EQ(ModelOf(list), model);
    EXPECT_EQ(list.GetPath(1), "");
    // The free slot is a record but gets no index entry.
    EXPECT_EQ(list.m_mapIndex.GetCount(), 1);
}

TEST_F(HypFileTest, ThreeByteLengthsAndTrailingBytesLoad) {
    // Here the first path length is written FF 0F 00 instead of 0F. Reading ends with the free
    // slots, so whatever follows them is ignored.
    WriteHyp(EncodeHyp(TwoModuleList(), true) + "trailing bytes");
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(list.Load(kProgramDir));
    EXPECT_EQ(ModelOf(list), TwoModuleList());
}

// A file with a path in two records is rejected (see below); a list built in memory that holds
// one twice indexes the later record.
TEST_F(HypFileTest, LaterRecordWinsTheIndexForARepeatedPath) {
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    for (int i = 0; i < 2; ++i) {
        CHyperLinkData* pRecord = new CHyperLinkData;
        pRecord->m_strPath = "C:\\A.DLL";
        pRecord->m_byStatus = RECORD_STATE_ACTIVE;
        list.m_arRecords.Add(pRecord);
    }
    // Records are indexed in order of position, so the second entry replaces the first under the
    // same key: one entry remains, with position 1.
    list.BuildIndex();
    CObject* pIndex = nullptr;
    ASSERT_TRUE(list.m_mapIndex.Lookup("C:\\A.DLL", pIndex));
    EXPECT_EQ(static_cast<CLinkIndex*>(pIndex)->m_nIndex, 1);
    EXPECT_EQ(list.m_mapIndex.GetCount(), 1);
}

TEST_F(HypFileTest, MissingFileFailsWithTheListEmptyAndTheCursorBack) {
    const HCURSOR hMarker = LoadCursor(nullptr, IDC_ARROW);
    // A recognisable cursor, so that a wait cursor left behind by the failed load would show.
    SetCursor(hMarker);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    EXPECT_FALSE(list.Load(kProgramDir));
    EXPECT_EQ(list.m_arRecords.GetSize(), 0);
    EXPECT_EQ(SetCursor(nullptr), hMarker);
}

TEST_F(HypFileTest, AReadErrorFailsTheLoadWithTheListEmpty) {
    WriteHyp(kTwoModuleListBytes);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    // The first read from the file already fails.
    kernel::FailFileReadsAfter(0);
    const BOOL bLoaded = list.Load(kProgramDir);
    // The failure setting is not tied to this file, so it is lifted before any check can leave the
    // test and before the second load.
    kernel::ResetFileFailures();
    EXPECT_FALSE(bLoaded);
    EXPECT_EQ(list.m_arRecords.GetSize(), 0);
    EXPECT_TRUE(list.m_mapIndex.IsEmpty());
    ASSERT_TRUE(list.Load(kProgramDir)); // the file itself is sound
}

// One damaged file with the error it must give. The cause is either one of CArchiveException's own
// or one of the list format's additional codes.
struct Rejection {
    const char* name;
    std::string bytes;
    int cause;
    // Start of the item at fault. Faults that show only when records are compared give the start
    // of the record instead.
    DWORD offset;
};

TEST_F(HypFileTest, DamagedFilesAreRejectedWithReasonAndOffset) {
    // Some offsets traced: nine records need at least 72 bytes, but only 71 follow the count, so
    // the count at 0 is at fault. A path length of FF FF FF puts the path at 25, behind three
    // length bytes. With eight-character paths the second record starts at 36 and the third at 52.
    // If several records have one-sided links, the first is named. For a free slot listed twice
    // the repeat is named: the count is at 28, the entries at 30 and 32.
    const Rejection cases[] = {
        {"empty file", "", CArchiveException::endOfFile, 0},
        {"count only", Bytes({0x00, 0x00}), CArchiveException::endOfFile, 2},
        {"three bytes", Bytes({0x00, 0x00, 0x00}), CArchiveException::endOfFile, 2},
        {"free slot cut short", Bytes({0x00, 0x00, 0x01, 0x00, 0x00}), CArchiveException::endOfFile,
         2},
        {"class name in other case", Patched(8, "CHYPERLINKDATA"), CArchiveException::badClass, 8},
        {"other class name", Patched(8, "CHyperLinkDatb"), CArchiveException::badClass, 8},
        {"schema 1", Patched(4, Word(1)), CArchiveException::badSchema, 4},
        {"class name length 64", Patched(6, Word(64)), CArchiveException::badClass, 6},
        {"empty position", Patched(45, Word(0x0000)), CArchiveException::badIndex, 45},
        {"record again", Patched(45, Word(0x0002)), CArchiveException::badIndex, 45},
        {"class description again", Patched(45, Word(0x0001)), CArchiveException::badIndex, 45},
        {"unknown class number", Patched(45, Word(0x8002)), CArchiveException::badIndex, 45},
        {"uses position not below N", Patched(41, Word(2)), CArchiveException::badIndex, 41},
        {"used-by position not below N", Patched(69, Word(0xFFFF)), CArchiveException::badIndex,
         69},
        {"free slot not below N", kTwoModuleListBytes.substr(0, 71) + Word(1) + Word(2),
         CArchiveException::badIndex, 73},
        {"more records than a file holds", Patched(0, Word(32765)), CArchiveException::badIndex, 0},
        {"records that cannot fit", Patched(0, Word(9)), CArchiveException::endOfFile, 0},
        {"uses count that cannot fit", Patched(39, Word(0xFFFF)), CArchiveException::endOfFile, 39},
        {"path longer than the file", Patched(22, Bytes({0xFF, 0xFF, 0xFF})),
         CArchiveException::endOfFile, 25},
        // Content no writer of the list makes, which a later update would act on wrongly.
        {"state 3", Patched(38, Bytes({3})), format::kBadState, 38},
        {"link on one side only", Patched(69, Word(1)), format::kOneWayLink, 2},
        {"used-by on one side only",
         EncodeHyp({{{"C:\\A.DLL", 1, {}, {}}, {"C:\\B.DLL", 1, {}, {0}}}, {}}),
         format::kOneWayLink, 36},
        {"the first of two one-sided records",
         EncodeHyp(
             {{{"C:\\A.DLL", 1, {}, {}}, {"C:\\B.DLL", 1, {}, {2}}, {"C:\\C.DLL", 1, {0}, {}}},
              {}}),
         format::kOneWayLink, 36},
        {"free slot naming a live record", kTwoModuleListBytes.substr(0, 71) + Word(1) + Word(1),
         format::kBadFreeSlot, 73},
        {"free slot listed twice", EncodeHyp({{{"", 2, {}, {}}}, {0, 0}}), format::kBadFreeSlot,
         32},
        {"free slot with a link", EncodeHyp({{{"", 2, {1}, {}}, {"C:\\A.DLL", 1, {}, {0}}}, {0}}),
         format::kBadFreeSlot, 50},
        {"path in two records",
         EncodeHyp(
             {{{"C:\\A.DLL", 1, {}, {}}, {"C:\\B.DLL", 1, {}, {}}, {"C:\\A.DLL", 1, {}, {}}}, {}}),
         format::kDuplicatePath, 52},
    };
    for (const Rejection& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHyp(c.bytes);
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        CFile file;
        // The long name opens the file written as HYPERLIN.HYP, as DOS cuts it to eight
        // characters.
        ASSERT_TRUE(file.Open("C:\\KETTRIX\\HYPERLINK.HYP", CFile::modeRead));
        CArchiveException error;
        // LoadFrom is called directly because it hands cause and offset to the caller's exception,
        // where Load returns only success or failure.
        EXPECT_FALSE(list.LoadFrom(file, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_dwOffset, c.offset);
        // Several cases fail only after records have been read, and those must be gone as well.
        EXPECT_EQ(list.m_arRecords.GetSize(), 0);
        EXPECT_EQ(list.m_arFreeSlots.GetSize(), 0);
        EXPECT_TRUE(list.m_mapIndex.IsEmpty());
    }
}

// Both sides are compared as sets of links: an entry repeated on one side has its counterpart
// all the same.
TEST_F(HypFileTest, ALinkRepeatedOnOneSideStillLoads) {
    // Record 0 names record 1 twice, while record 1 names record 0 once.
    WriteHyp(EncodeHyp({{{"C:\\A.DLL", 1, {1, 1}, {}}, {"C:\\B.DLL", 1, {}, {0}}}, {}}));
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    ASSERT_TRUE(list.Load(kProgramDir));
    // The repeated entry is kept as read, not merged.
    EXPECT_EQ(list.GetRecord(0)->m_wUses.GetSize(), 2);
}

TEST_F(HypFileTest, EveryCutOfTheTwoModuleListIsRejectedAndLeavesTheListEmpty) {
    const HCURSOR hMarker = LoadCursor(nullptr, IDC_ARROW);
    // Lengths 0 to 72. Even the last byte is needed, as it belongs to the count of free slots.
    for (std::size_t length = 0; length < kTwoModuleListBytes.size(); ++length) {
        SCOPED_TRACE(length);
        WriteHyp(kTwoModuleListBytes.substr(0, length));
        // Set anew in each round, because the check at the end of the round takes the marker away.
        SetCursor(hMarker);
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        EXPECT_FALSE(list.Load(kProgramDir));
        EXPECT_EQ(list.m_arRecords.GetSize(), 0);
        EXPECT_TRUE(list.m_mapIndex.IsEmpty());
        EXPECT_EQ(SetCursor(nullptr), hMarker);
    }
}

TEST_F(HypFileTest, TheLastLoadErrorSaysWhyAndWhere) {
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    EXPECT_FALSE(list.Load(kProgramDir));
    // The kind tells how to read nCause: as a CFileException cause after a failed open, as an
    // archive cause after a rejection.
    EXPECT_EQ(list.GetLastLoadError().kind, CListLoadError::open);
    EXPECT_EQ(list.GetLastLoadError().nCause, CFileException::fileNotFound);

    // Ends inside the first path, so the file opens but its contents run out.
    WriteHyp(kTwoModuleListBytes.substr(0, 30));
    EXPECT_FALSE(list.Load(kProgramDir));
    EXPECT_EQ(list.GetLastLoadError().kind, CListLoadError::rejected);
    EXPECT_EQ(list.GetLastLoadError().nCause, CArchiveException::endOfFile);
    CFile file;
    ASSERT_TRUE(file.Open("C:\\KETTRIX\\HYPERLINK.HYP", CFile::modeRead));
    CArchiveException error;
    // Reads the same cut file again to get the offset from the exception itself instead of from a
    // fixed number.
    EXPECT_FALSE(list.LoadFrom(file, &error));
    EXPECT_EQ(list.GetLastLoadError().dwOffset, error.m_dwOffset);

    WriteHyp(kTwoModuleListBytes);
    EXPECT_TRUE(list.Load(kProgramDir));
    // A successful load clears the error of the one before.
    EXPECT_EQ(list.GetLastLoadError().kind, CListLoadError::none);
}

} // namespace
} // namespace kettrix::testing
