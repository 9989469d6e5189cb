// CollectReferences on files: imported names first, then the byte scan in blocks of the work
// buffer's size less one, with a name split across blocks.
#include "tests/engine/engine_fixture.h"

#include "engine/linking.h"
#include "tests/support/recording_host.h"

namespace {

// Runs CollectReferences on one file at a time on the temporary machine and hands the gathered
// names back as a set.
class ReferencesTest : public EngineTest {
protected:
    std::set<std::string> Collect(const std::string& bytes, WORD nBufferSize = 0x6000) {
        m_machine.WriteFile('C', "T/FILE.DLL", bytes);
        CScanBuffer buffer(m_list);
        // Set after the buffer is made, because making it also sets this size. A smaller value
        // forces small blocks although the memory behind it is larger.
        m_list.m_nScanBufferSize = nBufferSize;
        m_host = kettrix::testing::RecordingHost();
        CollectReferences(m_list, "C:\\T\\FILE.DLL", m_host);
        std::set<std::string> names;
        for (POSITION pos = m_list.m_mapRefs.GetStartPosition(); pos;) {
            CString key;
            CString value;
            m_list.m_mapRefs.GetNextAssoc(pos, key, value);
            EXPECT_EQ(key, value);
            names.emplace(value);
        }
        // Emptied so that a second Collect in the same test starts afresh.
        m_list.m_mapRefs.RemoveAll();
        return names;
    }

    kettrix::testing::RecordingHost m_host;
};

// The import and the scanned text name the same library but end up in different case, so both stay
// in the map.
TEST_F(ReferencesTest, ImportsKeepTheirCaseAndScannedNamesAreUpperCase) {
    kettrix::testing::NeBuilder builder;
    builder.Module("T").Import("vbrun300").Import("KERNEL").Segment("x vbrun300.dll THREED.vbx");
    EXPECT_EQ(Collect(builder.Build()),
              (std::set<std::string>{"vbrun300.DLL", "KERNEL.DLL", "VBRUN300.DLL", "THREED.VBX"}));
}

TEST_F(ReferencesTest, PlainDosProgramIsScannedAndOtherFilesGiveNothing) {
    EXPECT_EQ(Collect(kettrix::testing::PlainDosFile(128) + " run.dll"),
              (std::set<std::string>{"RUN.DLL"}));
    EXPECT_TRUE(Collect("not a module, though it names a.dll").empty());
    EXPECT_TRUE(Collect("").empty());
    EXPECT_TRUE(Collect(kettrix::testing::ForeignStubFile("PE\0\0") + " a.dll").empty());
}

TEST_F(ReferencesTest, NameSplitAcrossBlocksIsFoundWithATinyBuffer) {
    const std::string bytes = kettrix::testing::PlainDosFile(128) + "..SPLIT.DLL..";
    // With the DOS part 128 bytes long, the name starts at offset 130. Size 133 gives blocks of
    // 132 bytes and cuts it into SP and LIT.DLL; size 2 reads it one byte at a time.
    for (WORD nSize : {2, 3, 7, 129, 133}) {
        EXPECT_EQ(Collect(bytes, nSize), (std::set<std::string>{"SPLIT.DLL"})) << nSize;
    }
}

TEST_F(ReferencesTest, MissingFileGivesNothing) {
    CScanBuffer buffer(m_list);
    CollectReferences(m_list, "C:\\T\\MISSING.DLL", m_host);
    EXPECT_TRUE(m_list.m_mapRefs.IsEmpty());
    EXPECT_EQ(m_host.nPumps, 0);
}

TEST_F(ReferencesTest, TheHostIsPumpedOncePerBlockAndToldNothingElse) {
    const std::string bytes = kettrix::testing::PlainDosFile(128) + std::string(300, 'x');
    for (const WORD nSize : {2, 100, 429, 0x6000}) {
        Collect(bytes, nSize);
        const int nBlock = nSize - 1;
        // Rounds up: for 428 bytes, size 100 gives 5 blocks of at most 99, and size 429 gives
        // exactly 1, with no extra pump for an empty read.
        EXPECT_EQ(m_host.nPumps, static_cast<int>((bytes.size() + nBlock - 1) / nBlock)) << nSize;
        EXPECT_TRUE(m_host.calls.empty()) << nSize;
    }
}

} // namespace
