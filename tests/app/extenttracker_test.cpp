// The list-box extent tracker: table layout, ordering, growth, and every failure path.
#include "app/extenttracker.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/localmem_control.h"
#include "res/resource.h"
#include "tests/app/app_test.h"

namespace {

// The tracker keeps the text widths of a list box, widest first, in a local memory block hung on
// the window as the property "XTList", and sets the horizontal extent from the front one. Each
// test gets the main dialog with PlainProc, which does nothing but accept initialisation, and
// works on its file list. It attaches a table, adds widths, then reads the block through Table and
// the result through Extent. Attaching must come before adding. Allocation failures are armed just
// before the call they should hit and cleared after it.
BOOL PlainProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

// Widths in the headless model of the bold dialog font: 7 pixels a character, average 7.
int WidthOf(const char* text) {
    // One average width is added to the text: "ABC" gives 3 * 7 + 7 = 28.
    return static_cast<int>(std::strlen(text)) * 7 + 7;
}

class ExtentTrackerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The template comes from the application's resources, so the base SetUp must have set the
        // resource handle first.
        dialog = CreateDialogParam(AfxGetResourceHandle(), MAKEINTRESOURCE(IDD_MAIN), nullptr,
                                   PlainProc, 0);
        list = GetDlgItem(dialog, IDC_FILES);
        // Tests count events from here on, so anything recorded while the dialog was being created
        // is dropped.
        kettrix::headless::ClearEvents();
    }
    void TearDown() override {
        // A test that stopped at a failed assertion may have left allocation failures armed. The
        // table is released while its window still exists, before the base class tears down.
        kettrix::localmem::ResetFailures();
        ReleaseExtentTracker(list);
        AppTest::TearDown();
    }
    std::vector<WORD> Table() {
        // Call this only while the list has a table: without the property there is no block to
        // lock.
        const HLOCAL block = GetProp(list, "XTList");
        const auto* words = static_cast<const WORD*>(LocalLock(block));
        // Word 0 is the number of widths in use and word 1 the capacity; the widths follow.
        // Copying 2 + count words leaves out the unused rest, so a comparison covers just the live
        // part.
        std::vector<WORD> table(words, words + 2 + words[0]);
        LocalUnlock(block);
        return table;
    }
    LRESULT Extent() { return SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0); }
    void SetExtent(int extent) { SendMessage(list, LB_SETHORIZONTALEXTENT, extent, 0); }

    HWND dialog = nullptr;
    HWND list = nullptr;
};

TEST_F(ExtentTrackerTest, AttachGivesAnEmptyZeroFilledTableAndKeepsTheExtent) {
    SetExtent(300);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    ASSERT_TRUE(AttachExtentTracker(list));
    // The block size is not 4 bytes plus two for each unit of capacity, which would be 260 for
    // 128; it is checked as a number of its own.
    EXPECT_EQ(LocalSize(GetProp(list, "XTList")), 516u);
    EXPECT_EQ(Table(), (std::vector<WORD>{0, 128}));
    // Attaching leaves the extent alone, unlike ResetExtentTracker, which sets it to 0.
    EXPECT_EQ(Extent(), 300);
}

TEST_F(ExtentTrackerTest, WidestFirstWithTheExtentFollowingTheWidest) {
    ASSERT_TRUE(AttachExtentTracker(list));
    const int abc = WidthOf("ABC"), abcde = WidthOf("ABCDE"), a = WidthOf("A");
    // The result is the new extent when the width goes to the front, 0 when it lands further back,
    // and -1 when nothing was stored.
    EXPECT_EQ(AddItemWidth(list, "ABC"), abc); // first add: position 0
    EXPECT_EQ(Extent(), abc);
    EXPECT_EQ(AddItemWidth(list, "ABCDE"), abcde); // wider: position 0
    EXPECT_EQ(Extent(), abcde);
    SetExtent(999);                        // shows whether a message is sent
    EXPECT_EQ(AddItemWidth(list, "A"), 0); // narrower: behind, nothing sent
    EXPECT_EQ(Extent(), 999);
    // "VWXYZ" and "ABCDE" both measure 42. A new width goes in front of its equals, so it takes
    // position 0 and the 999 set above is overwritten.
    EXPECT_EQ(AddItemWidth(list, "VWXYZ"), abcde); // equal to the widest: in front, sent
    EXPECT_EQ(Extent(), abcde);
    EXPECT_EQ(AddItemWidth(list, "XYZ"), 0); // equal to a middle one: in front of it
    // Five in use of 128, then 42, 42, 28, 28, 14.
    const std::vector<WORD> expected = {5,
                                        128,
                                        static_cast<WORD>(abcde),
                                        static_cast<WORD>(abcde),
                                        static_cast<WORD>(abc),
                                        static_cast<WORD>(abc),
                                        static_cast<WORD>(a)};
    EXPECT_EQ(Table(), expected);
}

TEST_F(ExtentTrackerTest, AnEmptyTextIsTheAverageCharacterWidth) {
    ASSERT_TRUE(AttachExtentTracker(list));
    // With no characters only the added average width remains: 0 * 7 + 7.
    EXPECT_EQ(AddItemWidth(list, ""), 7);
}

TEST_F(ExtentTrackerTest, MeasuresInTheListBoxFont) {
    CFont normal;
    normal.CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                      CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(normal)), 0);
    ASSERT_TRUE(AttachExtentTracker(list));
    // 25 here against 35 in the dialog's bold font, so measuring with any other font than the
    // list's own would show.
    EXPECT_EQ(AddItemWidth(list, "ABCD"), 4 * 5 + 5); // regular: 5 pixels a character
    // The list outlives this test body, but the CFont does not, so the list must let go of the
    // font before it is destroyed.
    SendMessage(list, WM_SETFONT, 0, 0);
}

TEST_F(ExtentTrackerTest, The129thAddGrowsTheTableBy256Bytes) {
    ASSERT_TRUE(AttachExtentTracker(list));
    // 128 widths fill the table exactly; none of these adds may enlarge it.
    for (int i = 0; i < 128; ++i) {
        AddItemWidth(list, "X");
    }
    EXPECT_EQ(LocalSize(GetProp(list, "XTList")), 516u);
    // The width that triggers the growth is itself stored, and at the front, so the old widths
    // must have been carried over and shifted by one.
    EXPECT_EQ(AddItemWidth(list, "WIDER"), WidthOf("WIDER"));
    EXPECT_EQ(LocalSize(GetProp(list, "XTList")), 772u);
    const std::vector<WORD> table = Table();
    EXPECT_EQ(table[0], 129);
    EXPECT_EQ(table[1], 256);
    EXPECT_EQ(table[2], WidthOf("WIDER"));
}

TEST_F(ExtentTrackerTest, AddingManyAtOnceGivesTheTableAndExtentOfAddingThemOneByOne) {
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        // Lengths run from 1 to 23 in mixed order, starting 1, 15, 6. With 300 texts many widths
        // are equal, which tests the order among equals too.
        texts.push_back(std::string(1 + (i * 37) % 23, 'W'));
    }
    // The pointers are collected after texts is complete: a vector that grows moves its strings,
    // and pointers into them would no longer hold.
    std::vector<LPCSTR> pointers;
    for (const std::string& text : texts) {
        pointers.push_back(text.c_str());
    }
    // With 0 the texts meet an empty table. With 1 a 29-character text is already there, wider
    // than the longest of 23, so the extent must stay at 29 * 7 + 7 = 210.
    for (const int nAlready : {0, 1}) {
        ASSERT_TRUE(AttachExtentTracker(list));
        SetExtent(0);
        if (nAlready) {
            AddItemWidth(list, "A TEXT WIDER THAN ANY OF THEM");
        }
        for (const std::string& text : texts) {
            AddItemWidth(list, text.c_str());
        }
        const std::vector<WORD> oneByOne = Table();
        const LRESULT extent = Extent();
        const UINT size = LocalSize(GetProp(list, "XTList"));

        ASSERT_TRUE(AttachExtentTracker(list));
        // Attaching keeps the old extent, so it is cleared by hand; otherwise the value from the
        // first round could pass for the result of the second.
        SetExtent(0);
        if (nAlready) {
            AddItemWidth(list, "A TEXT WIDER THAN ANY OF THEM");
        }
        AddItemWidths(list, pointers.data(), static_cast<int>(pointers.size()));
        // 300 or 301 widths go past capacities 128 and 256, so the batch must also end with the
        // block size that step-by-step growth gives.
        EXPECT_EQ(Table(), oneByOne) << nAlready;
        EXPECT_EQ(Extent(), extent) << nAlready;
        EXPECT_EQ(LocalSize(GetProp(list, "XTList")), size) << nAlready;
    }
}

TEST_F(ExtentTrackerTest, WithoutATableAnAddReturnsMinusOneAndSendsNothing) {
    SetExtent(77);
    EXPECT_EQ(AddItemWidth(list, "ABC"), -1);
    EXPECT_EQ(Extent(), 77);
}

TEST_F(ExtentTrackerTest, AFailedAttachBeepsShowsMessageOneAndLeavesNoTable) {
    SetExtent(50);
    // With 0 the very next allocation fails.
    kettrix::localmem::FailAfter(0);
    EXPECT_FALSE(AttachExtentTracker(list));
    kettrix::localmem::ResetFailures();
    EXPECT_EQ(GetProp(list, "XTList"), nullptr);
    EXPECT_EQ(AddItemWidth(list, "ABC"), -1);
    EXPECT_EQ(Extent(), 50);
    const auto& events = kettrix::headless::Events();
    // Exactly one beep and one message box, in this order; the AddItemWidth call above fails
    // silently and adds no event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, kettrix::headless::Event::Kind::Beep);
    EXPECT_EQ(events[0].type, MB_ICONSTOP);
    EXPECT_EQ(events[1].kind, kettrix::headless::Event::Kind::MessageBox);
    EXPECT_EQ(events[1].type, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(events[1].caption, "Kettrix v1.0");
    EXPECT_EQ(events[1].text,
              "Zu wenig freier Arbeitsspeicher. Funktion kann nicht ausgef\xFChrt werden.");
}

TEST_F(ExtentTrackerTest, AFailedResetLeavesNoTableAndExtentZero) {
    ASSERT_TRUE(AttachExtentTracker(list));
    AddItemWidth(list, "ABC");
    kettrix::localmem::FailAfter(0);
    // The old table is gone even though no new one could be made, and the extent still drops to 0,
    // so no width of the former content remains in effect.
    ResetExtentTracker(list);
    kettrix::localmem::ResetFailures();
    EXPECT_EQ(GetProp(list, "XTList"), nullptr);
    EXPECT_EQ(Extent(), 0);
    EXPECT_EQ(kettrix::headless::Events().size(), 2u);
}

TEST_F(ExtentTrackerTest, AFailedGrowthStoresNothingAndIsTriedAgainNextTime) {
    ASSERT_TRUE(AttachExtentTracker(list));
    for (int i = 0; i < 128; ++i) {
        AddItemWidth(list, "X");
    }
    kettrix::localmem::FailAfter(0);
    // The result is the same -1 as without a table, but here the old table stays attached and
    // intact: 128 widths, the old size and the extent of "X", 14.
    EXPECT_EQ(AddItemWidth(list, "MUCH WIDER"), -1);
    EXPECT_EQ(Extent(), WidthOf("X"));
    EXPECT_EQ(Table()[0], 128);
    EXPECT_EQ(LocalSize(GetProp(list, "XTList")), 516u);
    EXPECT_TRUE(kettrix::headless::Events().empty()); // no message for a failed growth
    kettrix::localmem::ResetFailures();
    // The table is still full, so this add asks for the larger block again and now gets it.
    EXPECT_EQ(AddItemWidth(list, "MUCH WIDER"), WidthOf("MUCH WIDER"));
    EXPECT_EQ(Table()[0], 129);
}

TEST_F(ExtentTrackerTest, AttachAndResetReleaseTheTableTheyReplace) {
    ASSERT_TRUE(AttachExtentTracker(list));
    // The count is taken with one table attached. An equal count after a replacement means the old
    // block was freed, and releasing the table must bring it down by one.
    const std::size_t blocks = kettrix::localmem::LiveBlocks();
    AddItemWidth(list, "ABC");
    ASSERT_TRUE(AttachExtentTracker(list));
    EXPECT_EQ(kettrix::localmem::LiveBlocks(), blocks);
    EXPECT_EQ(Table(), (std::vector<WORD>{0, 128}));
    // The 28 of "ABC" outlasts its table, since attaching does not touch the extent; the reset
    // below is what clears it.
    EXPECT_EQ(Extent(), WidthOf("ABC"));
    ResetExtentTracker(list);
    EXPECT_EQ(kettrix::localmem::LiveBlocks(), blocks);
    EXPECT_EQ(Extent(), 0);
    ReleaseExtentTracker(list);
    EXPECT_EQ(kettrix::localmem::LiveBlocks(), blocks - 1);
    EXPECT_EQ(GetProp(list, "XTList"), nullptr);
}

} // namespace
