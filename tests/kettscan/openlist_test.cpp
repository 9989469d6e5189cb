// The list at start-up: HYPERLINK.HYP loaded without a question, or the offer of a new list.
#include "app/openlist.h"
#include "res/resource.h"
#include "tests/kettscan/kettscan_fixture.h"
#include "tests/linkdb/hyp_model.h"

namespace {

using kettrix::testing::EncodeHyp;
using kettrix::testing::ListModel;
using kettrix::testing::ModelOf;

// 0 uses 1 and 2, 1 uses 2, 3 is a free slot.
const ListModel kThreeModules{{{"C:\\APP\\MAIN.EXE", 1, {1, 2}, {}},
                               {"C:\\APP\\TOOLS.DLL", 1, {2}, {0}},
                               {"C:\\WINDOWS\\SYSTEM\\BASE.DLL", 0, {}, {0, 1}},
                               {"", 2, {}, {}}},
                              {3}};

// Runs OpenHyperLinks against a list file that each test writes or leaves out, and uses the
// fixture's record of messages to tell a silent load from a question.
class OpenListTest : public KettscanTest {
protected:
    void WriteHyp(const std::string& bytes) {
        m_machine.WriteFile('C', "KETTRIX/HYPERLIN.HYP", bytes);
    }
    // Counts only boxes with exactly this text and these flags; beeps and other messages add
    // nothing.
    int Offers() const {
        int nOffers = 0;
        for (const Seen& seen : SeenSince()) {
            nOffers += seen == Box(IDS_LISTMISSING, MB_YESNO | MB_ICONQUESTION) ? 1 : 0;
        }
        return nOffers;
    }
};

TEST_F(OpenListTest, LoadsTheFileWithoutAskingAndShowsTheWaitCursorOnlyMeanwhile) {
    WriteHyp(EncodeHyp(kThreeModules));
    const HCURSOR hMarker = LoadCursor(nullptr, IDC_ARROW);
    // SetCursor returns the cursor it replaces, so the marker set here can be read back at the end
    // of the test.
    SetCursor(hMarker);
    ClearSeen();
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    OpenHyperLinks(list);
    EXPECT_EQ(Offers(), 0);
    EXPECT_EQ(ModelOf(list), kThreeModules);
    // Four records but three index entries: the free slot at position 3 has no path to be found
    // by.
    EXPECT_EQ(list.m_mapIndex.GetCount(), 3);
    EXPECT_EQ(SetCursor(nullptr), hMarker);
}

TEST_F(OpenListTest, OffersANewListWhenTheFileIsMissingOrDamaged) {
    // The empty string stands for no file at all; 30 bytes end inside the first path, which fills
    // bytes 23 to 37.
    for (const std::string& damaged : {std::string(), EncodeHyp(kThreeModules).substr(0, 30)}) {
        SCOPED_TRACE(damaged.size());
        std::filesystem::remove(m_machine.Host('C', "KETTRIX/HYPERLIN.HYP"));
        if (!damaged.empty()) {
            WriteHyp(damaged);
        }
        ClearSeen();
        m_answers = {IDNO};
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        OpenHyperLinks(list);
        EXPECT_EQ(Offers(), 1);
        EXPECT_EQ(list.m_arRecords.GetSize(), 0);
        EXPECT_TRUE(list.m_mapIndex.IsEmpty());
    }
}

} // namespace
