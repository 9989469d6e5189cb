// List boxes: sorted insertion in the window system's order, item data, selection, extent,
// and the notifications of user selections.
#include <string>
#include <vector>

#include "platform/user/user.h"
#include "tests/user/headless_test.h"
#include "tests/user/test_resources.h"

namespace {

// Sends list box messages to the list of a dialog that SetUp opens anew for each test, and checks
// the replies. SendMessage acts at once, but simulated user input only queues its notification, so
// a test has to run Pump before RecordingProc can add it to g_notifications. That vector is shared
// by all tests here and is cleared in SetUp.
std::vector<std::pair<WORD, int>> g_notifications;

BOOL RecordingProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        // The code comes first and the id second, the order in which the tests build their
        // expected pairs.
        g_notifications.emplace_back(GET_WM_COMMAND_CMD(wParam, lParam), static_cast<int>(wParam));
        return TRUE;
    }
    return FALSE;
}

class ListBoxTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_notifications.clear();
        dialog =
            CreateDialogParam(test_resources::Instance(), MAKEINTRESOURCE(test_resources::kDialog),
                              nullptr, RecordingProc, 0);
        list = GetDlgItem(dialog, test_resources::kList);
    }
    LRESULT Add(const char* text) {
        return SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    std::string Text(int index) {
        // The index must be valid: LB_ERR is -1 and would turn into an enormous size here. The
        // length leaves out the final zero, which LB_GETTEXT writes onto the string's own
        // terminator.
        std::string text(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, index, 0)),
                         '\0');
        SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        return text;
    }
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
    }
    HWND dialog = nullptr;
    HWND list = nullptr;
};

TEST_F(ListBoxTest, SortsCaseInsensitivelyInWindows1252AndReturnsThePosition) {
    EXPECT_EQ(Add("C:\\WINDOWS\\ZLIB.DLL"), 0);
    // Position 0 shows that case is ignored: compared as bytes, the small 'c' would come after the
    // capital 'C' and the result would be 1.
    EXPECT_EQ(Add("c:\\windows\\a.dll"), 0);
    EXPECT_EQ(Add("C:\\WINDOWS\\\xC4RGER.DLL"), 1); // Ä with A, not after Z
    EXPECT_EQ(Add("C:\\WINDOWS\\SYSTEMA.DLL"), 2);
    // As bytes the backslash comes after the capital letters, so a plain comparison would put this
    // behind SYSTEMA.DLL and return 3. Here it takes position 2 and pushes that item to 3.
    EXPECT_EQ(Add("C:\\WINDOWS\\SYSTEM\\B.DLL"), 2); // '\' sorts before letters
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(Text(0), "c:\\windows\\a.dll");
    EXPECT_EQ(Text(1), "C:\\WINDOWS\\\xC4RGER.DLL");
    EXPECT_EQ(Text(2), "C:\\WINDOWS\\SYSTEM\\B.DLL");
    EXPECT_EQ(Text(3), "C:\\WINDOWS\\SYSTEMA.DLL");
    EXPECT_EQ(Text(4), "C:\\WINDOWS\\ZLIB.DLL");
}

TEST_F(ListBoxTest, KeepsItemDataWithItsItemAsOthersAreInserted) {
    // M goes in at 0 and Z at 1, then A at 0 moves them to 1 and 2. The data has to move along,
    // giving 3, 7, 9 from the top.
    for (const auto& [text, data] : {std::pair{"M", 7}, {"Z", 9}, {"A", 3}}) {
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(Add(text)), data);
    }
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 7);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 9);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 3, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 3, 0), LB_ERR);
}

TEST_F(ListBoxTest, SelectionBySetCurSelSendsNoNotification) {
    Add("A");
    Add("B");
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    // An index of -1 clears the selection. The reply is LB_ERR even though the request was carried
    // out, as the next line confirms.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(g_notifications.empty());
}

TEST_F(ListBoxTest, ResetEmptiesButKeepsTheHorizontalExtent) {
    Add("A");
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SendMessage(list, LB_SETHORIZONTALEXTENT, 432, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Items and selection are gone but the extent is not, so a program that refills the list with
    // shorter lines has to set a new one itself.
    EXPECT_EQ(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0), 432);
}

TEST_F(ListBoxTest, UserSelectionAndDoubleClickNotifyTheParentWhenPumped) {
    Add("A");
    Add("B");
    ASSERT_TRUE(kettrix::headless::SelectItem(list, 1));
    EXPECT_TRUE(g_notifications.empty()); // only a pump dispatches it
    Pump();
    ASSERT_EQ(g_notifications.size(), 1u);
    EXPECT_EQ(g_notifications[0], (std::pair<WORD, int>{LBN_SELCHANGE, test_resources::kList}));
    // Item 1 is already selected, so the double click adds LBN_DBLCLK alone and no second
    // LBN_SELCHANGE: two notifications in all.
    kettrix::headless::DoubleClickItem(list, 1);
    Pump();
    ASSERT_EQ(g_notifications.size(), 2u);
    EXPECT_EQ(g_notifications[1].first, LBN_DBLCLK);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBoxTest, ADisabledWindowTakesNoInputAndLooksTheSame) {
    Add("A");
    // Disabling the dialog is enough to keep input from its controls, although their own enabled
    // state does not change.
    EnableWindow(dialog, FALSE);
    EXPECT_FALSE(kettrix::headless::SelectItem(list, 0));
    EXPECT_FALSE(kettrix::headless::Click(GetDlgItem(dialog, test_resources::kButton)));
    EXPECT_TRUE(IsWindowEnabled(list)); // the children are not greyed
    EnableWindow(dialog, TRUE);
    EXPECT_TRUE(kettrix::headless::Click(GetDlgItem(dialog, test_resources::kButton)));
    Pump();
    // Exactly one: the selection and the click refused while the dialog was disabled left nothing
    // in the queue to be delivered later.
    ASSERT_EQ(g_notifications.size(), 1u);
    EXPECT_EQ(g_notifications[0], (std::pair<WORD, int>{BN_CLICKED, test_resources::kButton}));
}

} // namespace
