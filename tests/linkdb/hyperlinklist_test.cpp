// The list: its read accessors and emptying.
#include "tests/linkdb/hyp_model.h"

namespace kettrix::testing {
namespace {

// 0 uses 1 and 2, 1 uses 2, 3 is a free slot.
const ListModel kThreeModules{{{"C:\\APP\\MAIN.EXE", 1, {1, 2}, {}},
                               {"C:\\APP\\TOOLS.DLL", 1, {2}, {0}},
                               {"C:\\WINDOWS\\SYSTEM\\BASE.DLL", 0, {}, {0, 1}},
                               {"", 2, {}, {}}},
                              {3}};

TEST(HyperLinkListTest, EmptyListHasNoRecordsAndLastIndex0) {
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    EXPECT_EQ(list.m_arRecords.GetSize(), 0);
    // An empty list and a list of one record both give 0, so a loop up to the last index must
    // check the record count first.
    EXPECT_EQ(list.GetLastIndex(), 0);
    EXPECT_EQ(list.m_pScanBuffer, nullptr);
    EXPECT_EQ(list.m_nScanBufferSize, 0);
}

TEST(HyperLinkListTest, AccessorsReadPathsAndLinks) {
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    Fill(list, kThreeModules);
    // The free slot counts as a position: four records, last index 3.
    EXPECT_EQ(list.GetLastIndex(), 3);
    EXPECT_EQ(list.GetPath(2), "C:\\WINDOWS\\SYSTEM\\BASE.DLL");
    EXPECT_EQ(list.GetPath(3), "");
    // Upper bounds are the last valid index, as in MFC arrays: two links give 1, none gives -1.
    EXPECT_EQ(list.GetUsesUpperBound(0), 1);
    EXPECT_EQ(list.GetUsedByUpperBound(0), -1);
    EXPECT_EQ(list.GetUsesUpperBound(3), -1);
    EXPECT_EQ(list.GetUsedByUpperBound(3), -1);
    // The second argument picks the link, not the record: entry 1 in the uses of record 0 is
    // position 2, BASE.DLL.
    EXPECT_EQ(list.GetUsesPath(0, 1), "C:\\WINDOWS\\SYSTEM\\BASE.DLL");
    EXPECT_EQ(list.GetUsedByPath(2, 1), "C:\\APP\\TOOLS.DLL");
}

TEST(HyperLinkListTest, OneRecordHasLastIndex0) {
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    Fill(list, {{{"C:\\A.DLL", 1, {}, {}}}, {}});
    EXPECT_EQ(list.GetLastIndex(), 0);
    list.Empty();
    EXPECT_EQ(list.m_arRecords.GetSize(), 0);
}

TEST(HyperLinkListTest, EmptyingReleasesRecordsAndIndexButKeepsTheNameSet) {
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    Fill(list, kThreeModules);
    // Fill adds only records and free slots, so the index entries are put in by hand.
    list.m_mapIndex.SetAt("C:\\APP\\MAIN.EXE", new CLinkIndex(0));
    list.m_mapIndex.SetAt("C:\\APP\\TOOLS.DLL", new CLinkIndex(1));
    list.m_mapRefs.SetAt("KERNEL", "KERNEL");
    list.Empty();
    EXPECT_EQ(list.m_arRecords.GetSize(), 0);
    EXPECT_EQ(list.m_arFreeSlots.GetSize(), 0);
    EXPECT_TRUE(list.m_mapIndex.IsEmpty());
    // The name set is not part of the records and survives the emptying.
    EXPECT_EQ(list.m_mapRefs.GetCount(), 1);
}

} // namespace
} // namespace kettrix::testing
