// The keyboard: the dialog keys (Tab, Enter, Escape, underlined letters), the list box's
// cursor keys, and the menu bar opened by Alt, Alt with a letter and F10.
#include <vector>

#include "platform/user/menukeys.h"
#include "platform/user/user.h"
#include "platform/window/input.h"
#include "tests/user/headless_test.h"
#include "tests/user/test_resources.h"

namespace {

using kettrix::headless::Event;
using test_resources::Instance;

// Queues keyboard messages for small dialogs and checks what they lead to: the focus, the list's
// selection and top row, the menu events the headless backend logs, and the WM_COMMANDs that
// RecordingProc stores in g_commands. A test opens a dialog with Open, queues keys with the
// headless functions and runs Pump before it checks, because a queued key does nothing until the
// loop takes it out. The command list and the event log outlive a single test, so SetUp clears
// both once the base fixture has installed the backend and drained the queue.
struct Command {
    int id;
    WORD code;
};
// Commands in the order they arrived. It is global because a dialog procedure is a plain function
// and has no way to the fixture object.
std::vector<Command> g_commands;

BOOL RecordingProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        // The whole wParam is taken as the id, so the tests hold only while the notification code
        // travels in lParam; GET_WM_COMMAND_CMD fetches it from there.
        g_commands.push_back({static_cast<int>(wParam), GET_WM_COMMAND_CMD(wParam, lParam)});
        return TRUE;
    }
    // TRUE for WM_INITDIALOG leaves it to the dialog manager to focus the first tab stop, which
    // the tests count on when they send keys to GetFocus() straight after Open.
    return msg == WM_INITDIALOG;
}

class KeysTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_commands.clear();
        kettrix::headless::ClearEvents();
    }
    // The dialog is modeless, so the call returns at once and each test pumps for itself. A failed
    // creation is reported but does not stop the test. HeadlessTest::TearDown destroys the dialog.
    HWND Open(UINT id) {
        const HWND dialog =
            CreateDialogParam(Instance(), MAKEINTRESOURCE(id), nullptr, RecordingProc, 0);
        EXPECT_TRUE(dialog);
        return dialog;
    }
    // What the program's modal loop does with each message.
    static void Pump(HWND dialog) {
        MSG msg;
        // Runs until the queue is empty, so messages posted while another is being handled are
        // dispatched in the same call. There is no TranslateMessage: a key press gives no
        // character here, and tests that need one queue it themselves.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessage has already dispatched a message it returns TRUE for; dispatching it
            // again would make the key count twice.
            if (!IsDialogMessage(dialog, &msg)) {
                DispatchMessage(&msg);
            }
        }
    }
    static HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
    // Two padded digits make the alphabetical order of the sorting list equal the order of
    // insertion: item 13 is "ITEM13" at index 13. This holds for counts up to 100.
    static void Fill(HWND list, int count) {
        for (int i = 0; i < count; ++i) {
            char text[] = "ITEM00";
            text[4] = static_cast<char>('0' + i / 10);
            text[5] = static_cast<char>('0' + i % 10);
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
    }
    // The popups opened, and the titles highlighted in menu mode (-1: the mode ended).
    static std::vector<UINT> Opened() {
        std::vector<UINT> popups;
        // For a popup event the type is the popup's zero-based place in the bar: 0 is "Datei", 1
        // is "&Extras".
        for (const Event& e : Menus()) {
            popups.push_back(e.type);
        }
        return popups;
    }
    static std::vector<int> Titles() {
        std::vector<int> titles;
        for (const Event& e : kettrix::headless::Events()) {
            if (e.kind == Event::Kind::MenuTitle) {
                // The cast to int lets the value logged at the end of menu mode compare equal to
                // -1.
                titles.push_back(static_cast<int>(e.type));
            }
        }
        return titles;
    }
    static std::vector<Event> Menus() {
        std::vector<Event> menus;
        for (const Event& e : kettrix::headless::Events()) {
            if (e.kind == Event::Kind::Menu) {
                menus.push_back(e);
            }
        }
        return menus;
    }
};

TEST_F(KeysTest, TheFirstTabStopHasTheFocusAndTabWalksTheTabStopsBothWays) {
    const HWND dialog = Open(test_resources::kDialog);
    // No SetFocus came before this: opening the dialog alone put the focus there, past the text
    // and the list that stand earlier in the template.
    EXPECT_EQ(GetFocus(), Item(dialog, test_resources::kButton));
    // Tab stops in template order: "&Los", "OK", "Abbrechen"; the list and the text have none.
    const std::pair<bool, int> steps[] = {
        {false, 1}, {false, 2}, {false, test_resources::kButton}, {true, 2}, {true, 1}};
    for (const auto& [shift, expected] : steps) {
        // The focus is read afresh in each round, so every key starts where the last one ended.
        // That needs the Pump below; without it the next key would still go to the old control.
        kettrix::headless::PressKey(GetFocus(), VK_TAB, shift);
        Pump(dialog);
        EXPECT_EQ(GetFocus(), Item(dialog, expected))
            << (shift ? "Shift+Tab to " : "Tab to ") << expected;
    }
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(KeysTest, CursorKeysOnAPushButtonWalkItsGroupAndWrap) {
    const HWND dialog = Open(test_resources::kDialog);
    // One group, from the text on: the text never takes the focus, the list does.
    const std::pair<UINT, int> steps[] = {{VK_RIGHT, 1},
                                          {VK_DOWN, 2},
                                          {VK_LEFT, 1},
                                          {VK_UP, test_resources::kButton},
                                          {VK_UP, test_resources::kList}};
    // Right and Down step forward through the template, Left and Up step back: 101 to 1, 2, back
    // to 1, back to 101, then to the list at 100, passing no button on the way that gets pressed.
    for (const auto& [key, expected] : steps) {
        kettrix::headless::PressKey(GetFocus(), key);
        Pump(dialog);
        EXPECT_EQ(GetFocus(), Item(dialog, expected)) << "key " << key;
    }
    kettrix::headless::PressKey(GetFocus(), VK_UP); // the list keeps it: no selection to move
    Pump(dialog);
    EXPECT_EQ(GetFocus(), Item(dialog, test_resources::kList));
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(KeysTest, EnterPressesTheFocusedPushButtonElseTheDefaultButton) {
    const HWND dialog = Open(test_resources::kDialog);
    kettrix::headless::PressKey(GetFocus(), VK_RETURN);
    Pump(dialog);
    // The list is not a push button, so this Enter falls to the default button, OK with id 1. The
    // first Enter went to "&Los", which had the focus, although it is not the default.
    SetFocus(Item(dialog, test_resources::kList));
    kettrix::headless::PressKey(GetFocus(), VK_RETURN);
    Pump(dialog);
    kettrix::headless::PressKey(GetFocus(), VK_ESCAPE);
    Pump(dialog);
    // ASSERT rather than EXPECT, since the lines below index the vector and would read past its
    // end if a command were missing.
    ASSERT_EQ(g_commands.size(), 3u);
    EXPECT_EQ(g_commands[0].id, test_resources::kButton);
    EXPECT_EQ(g_commands[1].id, IDOK);
    EXPECT_EQ(g_commands[2].id, IDCANCEL);
}

TEST_F(KeysTest, AltWithAnUnderlinedLetterPressesItsButtonWhateverTheCase) {
    const HWND dialog = Open(test_resources::kDialog);
    SetFocus(Item(dialog, test_resources::kList));
    // The first letter is pressed from the list and moves the focus to "&Los", so the second one
    // starts from the button itself. Both press it; 'x' belongs to no control and adds no command,
    // which leaves two.
    for (const char letter : {'l', 'L', 'x'}) {
        kettrix::headless::PressAltLetter(GetFocus(), letter);
        Pump(dialog);
    }
    ASSERT_EQ(g_commands.size(), 2u);
    EXPECT_EQ(g_commands[0].id, test_resources::kButton);
    EXPECT_EQ(g_commands[0].code, BN_CLICKED);
    EXPECT_EQ(GetFocus(), Item(dialog, test_resources::kButton));
    EXPECT_TRUE(Menus().empty()); // the dialog has no menu to open for 'x'
}

TEST_F(KeysTest, CursorKeysHomeEndAndPagesMoveTheSelectionScrollNoFurtherAndNotify) {
    const HWND dialog = Open(test_resources::kDialog);
    const HWND list = Item(dialog, test_resources::kList);
    SendMessage(list, LB_SETCURSEL, 0, 0); // no list in the tests starts without a selection
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    Fill(list, 20);
    SetFocus(list);
    // 40 dialog units of the test font are 65 pixels: 4 rows of 13 pixels in view (borders
    // off, the horizontal bar never shown), so a page moves by 3 and the top row stops at 16.
    struct Step {
        UINT key;
        int selection;
        int top;
    };
    // Down with nothing selected picks item 0. End goes to 19 with top row 20 - 4 = 16, and Page
    // Up goes to 19 - 3 = 16. Page Down from 3 reaches 6, and the list scrolls just far enough to
    // show it in the last row: 6 - 4 + 1 = 3. Left and Right act as Up and Down.
    const Step steps[] = {{VK_DOWN, 0, 0},    {VK_DOWN, 1, 0}, {VK_END, 19, 16}, {VK_DOWN, 19, 16},
                          {VK_PRIOR, 16, 16}, {VK_UP, 15, 15}, {VK_HOME, 0, 0},  {VK_UP, 0, 0},
                          {VK_NEXT, 3, 0},    {VK_NEXT, 6, 3}, {VK_LEFT, 5, 3},  {VK_RIGHT, 6, 3},
                          {VK_RIGHT, 7, 4}};
    std::size_t notifications = 0;
    // Stands for the empty selection after the reset, so that the first step to item 0 counts as a
    // change.
    int previous = -1;
    for (const Step& step : steps) {
        kettrix::headless::PressKey(list, step.key);
        Pump(dialog);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), step.selection) << "key " << step.key;
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), step.top) << "key " << step.key;
        // A key that leaves the selection where it was must send nothing. Down on item 19 and Up
        // on item 0 are such keys, so the 13 steps give 11 notifications.
        notifications += step.selection != previous ? 1 : 0;
        previous = step.selection;
    }
    ASSERT_EQ(g_commands.size(), notifications);
    for (const Command& c : g_commands) {
        EXPECT_EQ(c.id, test_resources::kList);
        EXPECT_EQ(c.code, LBN_SELCHANGE);
    }
}

TEST_F(KeysTest, TheTopRowStopsWhereTheLastItemFillsTheLastRow) {
    const HWND dialog = Open(test_resources::kDialog);
    const HWND list = Item(dialog, test_resources::kList);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // With 4 rows in view the last top row is the count less 4, but not below 0: 3 items give 0, 8
    // give 4 and 32764 give 32760.
    const struct {
        int count;
        UINT key;
        int top;
    } cases[] = {{3, VK_END, 0}, {8, VK_END, 4}, {8, VK_NEXT, 4}, {32764, VK_END, 32760}};
    for (const auto& c : cases) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < c.count; ++i) {
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("X"));
        }
        // Starting on the last item but one, End and Page Down must both finish on the last. With
        // 8 items a page from 6 would reach 9, so it is cut to 7.
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(c.count - 2), 0);
        kettrix::headless::PressKey(list, c.key);
        Pump(dialog);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.count - 1) << c.count;
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), c.top) << c.count;
    }
    // The program's own request is held to the same limit.
    EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, 32763, 0), LB_OKAY);
    // 32763 is the index of the last item, so the request is accepted, yet the top row stops at
    // 32764 - 4 = 32760.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 32760);
    // An index equal to the count is one past the last item and is refused instead of being
    // limited.
    EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, 32764, 0), LB_ERR);
}

TEST_F(KeysTest, ACharacterSelectsTheNextItemStartingWithItWrappingAndNotifies) {
    const HWND dialog = Open(test_resources::kDialog);
    const HWND list = Item(dialog, test_resources::kList);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // Added out of order on purpose for the check: sorting swaps "Birne" and "banane". The byte
    // \xC4 is Ä in Windows-1252, and the escape ends there because 'p' is no hex digit.
    for (const char* text : {"apfel", "Birne", "banane", "\xC4pfel", "Zwetschge"}) {
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Sorted: apfel, \xC4pfel, banane, Birne, Zwetschge; an accent is a letter of its own here.
    SetFocus(list);
    // The search starts after the selected item and ignores case: 'b' finds banane at 2, 'B' goes
    // on to Birne at 3, and the next 'b' wraps round to 2. The second 'a' passes over \xC4pfel and
    // comes back to 0, while \xE4, the small form of that letter, finds it at 1.
    const std::pair<char, int> steps[] = {{'b', 2}, {'B', 3}, {'b', 2},    {'z', 4},
                                          {'A', 0}, {'a', 0}, {'\xE4', 1}, {'q', 1}};
    for (const auto& [letter, selection] : steps) {
        kettrix::headless::TypeCharacter(list, letter);
        Pump(dialog);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), selection) << letter;
    }
    ASSERT_EQ(g_commands.size(), 6u); // 'q' finds nothing, 'a' only itself: neither says a word
    for (const Command& c : g_commands) {
        EXPECT_EQ(c.code, LBN_SELCHANGE);
    }
}

TEST_F(KeysTest, SpacePressesTheFocusedPushButtonWhenLetGo) {
    const HWND dialog = Open(test_resources::kDialog);
    const HWND button = Item(dialog, test_resources::kButton);
    SetFocus(button);
    kettrix::headless::PressKey(button, VK_SPACE);
    Pump(dialog);
    EXPECT_TRUE(g_commands.empty()); // held down: not pressed yet
    // The held state is read from the window's own record, as no command tells of it before the
    // key is let go.
    EXPECT_TRUE(kettrix::user::Find(button)->pushed);
    kettrix::headless::ReleaseKey(button, VK_SPACE);
    Pump(dialog);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, test_resources::kButton);
    EXPECT_EQ(g_commands[0].code, BN_CLICKED);
    EXPECT_FALSE(kettrix::user::Find(button)->pushed);
    // Space let go after the focus moved on presses nothing.
    kettrix::headless::PressKey(button, VK_SPACE);
    // Both keys are queued before the pump, so the button takes the space first and then loses the
    // focus while still held.
    kettrix::headless::PressKey(button, VK_TAB);
    Pump(dialog);
    // The release goes to the control that has the focus now, which never saw the space go down.
    kettrix::headless::ReleaseKey(GetFocus(), VK_SPACE);
    Pump(dialog);
    EXPECT_EQ(g_commands.size(), 1u);
    // The button gets no release of its own in this round, so losing the focus has to end its
    // pushed state.
    EXPECT_FALSE(kettrix::user::Find(button)->pushed);
}

TEST_F(KeysTest, KeysInAnEmptyListChangeNothing) {
    const HWND dialog = Open(test_resources::kDialog);
    const HWND list = Item(dialog, test_resources::kList);
    // Open adds no items, so there is no index these keys could select: LB_GETCURSEL stays at
    // LB_ERR and no LBN_SELCHANGE is sent.
    for (const UINT key : {VK_END, VK_HOME, VK_DOWN, VK_NEXT}) {
        kettrix::headless::PressKey(list, key);
    }
    Pump(dialog);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(KeysTest, AltWithALetterOpensItsPopupAltAloneAndF10OnlyHighlightTheFirstTitle) {
    const HWND dialog = Open(test_resources::kWithMenu);
    const HWND list = Item(dialog, test_resources::kList);
    kettrix::headless::PressAltLetter(list, 'd');              // "Datei"
    kettrix::headless::PressAltLetter(list, 'E');              // "&Extras"
    kettrix::headless::PressSysKey(list, VK_F10);              // highlights "Datei"
    kettrix::headless::PressSysKey(list, VK_F10);              // and leaves it
    kettrix::user::PostKey(list, WM_SYSKEYUP, VK_MENU, false); // Alt let go on its own
    kettrix::user::PostKey(list, WM_SYSKEYUP, VK_MENU, false);
    kettrix::headless::PressAltLetter(list, 'l'); // "&Los" is a button: no menu
    Pump(dialog);
    EXPECT_EQ(Opened(), (std::vector<UINT>{0, 1}));
    // Each of the two popups ends with -1. F10 then gives 0 and -1, and so does the pair of Alt
    // releases. Alt+L adds nothing, because it goes to the button and not to the bar.
    EXPECT_EQ(Titles(), (std::vector<int>{-1, -1, 0, -1, 0, -1}));
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, test_resources::kButton);
}

TEST_F(KeysTest, EscapeClosesThePopupThenLeavesTheBarAndNeverReachesTheDialog) {
    const HWND dialog = Open(test_resources::kWithMenu);
    const HWND list = Item(dialog, test_resources::kList);
    // Makes a popup end as if by Escape. In that case the bar keeps the keyboard, whereas a popup
    // closed in the other way ends menu mode.
    kettrix::headless::CloseMenusByEscape(true);
    kettrix::headless::PressAltLetter(list, 'd'); // popup "Datei", closed by Escape
    kettrix::headless::PressKey(list, VK_ESCAPE); // leaves "Datei" highlighted: this leaves it
    Pump(dialog);
    EXPECT_EQ(Opened(), (std::vector<UINT>{0}));
    // The popup gives -1, its title is highlighted again as 0, and the queued Escape ends the mode
    // with the last -1. The dialog gets no Cancel from either.
    EXPECT_EQ(Titles(), (std::vector<int>{-1, 0, -1}));
    EXPECT_TRUE(g_commands.empty());
    kettrix::headless::PressKey(list, VK_ESCAPE); // out of menu mode: the dialog's Escape
    Pump(dialog);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, IDCANCEL);
}

TEST_F(KeysTest, InMenuModeTheCursorKeysMoveReturnAndLettersOpenAndAClickLeaves) {
    const HWND dialog = Open(test_resources::kWithMenu);
    const HWND list = Item(dialog, test_resources::kList);
    const HWND button = Item(dialog, test_resources::kButton);
    // A known starting focus, so the checks below can tell that Tab left it alone and that the
    // click moved it.
    SetFocus(list);
    kettrix::headless::PressSysKey(list, VK_F10); // "Datei"
    kettrix::headless::PressKey(list, VK_LEFT);   // wraps to "Dokumente"
    kettrix::headless::PressKey(list, VK_RIGHT);  // "Datei"
    kettrix::headless::PressKey(list, VK_RIGHT);  // "&Extras"
    kettrix::headless::PressKey(list, VK_RETURN); // opens it; a click away closes it
    kettrix::headless::PressSysKey(list, VK_F10); // "Datei"
    kettrix::headless::TypeCharacter(list, 'e');  // opens "&Extras"
    kettrix::headless::PressSysKey(list, VK_F10); // "Datei"
    kettrix::headless::PressKey(list, VK_TAB);    // the bar's: the focus stays
    Pump(dialog);
    EXPECT_EQ(GetFocus(), list);
    kettrix::headless::Click(button); // leaves menu mode and presses the button
    Pump(dialog);
    EXPECT_EQ(Opened(), (std::vector<UINT>{1, 1}));
    // F10, Left, Right, Right give 0, 2, 0, 1, and Return opens popup 1 and ends with -1. F10 and
    // 'e' give 0 and -1. The last F10 gives 0, Tab adds nothing, and the click ends the mode with
    // -1.
    EXPECT_EQ(Titles(), (std::vector<int>{0, 2, 0, 1, -1, 0, -1, 0, -1}));
    EXPECT_EQ(GetFocus(), button);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, test_resources::kButton);
}

TEST_F(KeysTest, AltSpaceAndAltF4AreTheSystemMenusOnlyWhereThereIsOne) {
    const HWND dialog = Open(test_resources::kDialog);
    const HWND button = Item(dialog, test_resources::kButton);
    // Counts over the whole log, which is not cleared between the two rounds below, so the
    // expected numbers are running totals.
    const auto systemMenus = [] {
        std::size_t count = 0;
        for (const Event& e : kettrix::headless::Events()) {
            count += e.kind == Event::Kind::SystemMenu ? 1 : 0;
        }
        return count;
    };
    // The round without the menu has to come first: the style bit set in the second round is never
    // taken away, and both counts only grow.
    for (const bool hasMenu : {false, true}) {
        if (hasMenu) {
            kettrix::user::Find(dialog)->style |= WS_SYSMENU;
        }
        kettrix::headless::PressAltLetter(button, ' ');
        kettrix::headless::PressSysKey(button, VK_F4);
        Pump(dialog);
        EXPECT_EQ(systemMenus(), hasMenu ? 1u : 0u);
        // Close is the dialog's Cancel.
        ASSERT_EQ(g_commands.size(), hasMenu ? 1u : 0u);
    }
    EXPECT_EQ(g_commands[0].id, IDCANCEL);
}

TEST_F(KeysTest, AHiddenPopupHandsTheKeyboardBackToItsOwner) {
    const HWND owner = Open(test_resources::kDialog);
    // Both dialogs are built from the same items, so the button has the same id in each and only
    // the window handle tells the two apart. This template lacks WS_VISIBLE, hence the ShowWindow
    // that follows.
    const HWND popup = CreateDialogParam(Instance(), MAKEINTRESOURCE(test_resources::kOther), owner,
                                         RecordingProc, 0);
    ShowWindow(popup, SW_SHOW);
    EXPECT_EQ(GetFocus(), Item(popup, test_resources::kButton));
    ShowWindow(popup, SW_HIDE);
    EXPECT_EQ(GetFocus(), Item(owner, test_resources::kButton));
}

TEST_F(KeysTest, APopupIsFoundByItsUnderlinedLetterElseByItsFirstLetter) {
    const kettrix::res::MenuTemplate& menu = test_resources::kMenus[0];
    // 'd' fits "Datei" and "Dokumente", and the first one wins. 'x' and 'o' do occur in titles,
    // but neither underlined nor as a first letter, so they find nothing.
    const std::pair<char, int> cases[] = {{'d', 0},  {'D', 0},  {'e', 1},
                                          {'x', -1}, {'o', -1}, {'\xE4', -1}};
    for (const auto& [letter, popup] : cases) {
        EXPECT_EQ(kettrix::user::MenuPopupFor(menu, letter), popup) << letter;
    }
    EXPECT_EQ(kettrix::user::AccessLetter("&Beenden"), 'B');
    // A doubled ampersand is a literal one and is passed over as a pair, so B is not underlined.
    // In the next text the search goes on behind the pair and finds 'c'; an ampersand at the very
    // end has no letter after it and gives 0.
    EXPECT_EQ(kettrix::user::AccessLetter("A&&B"), 0);
    EXPECT_EQ(kettrix::user::AccessLetter("A&&B&c"), 'c');
    EXPECT_EQ(kettrix::user::AccessLetter("Ende&"), 0);
}

} // namespace
