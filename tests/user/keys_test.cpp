// The keyboard: the dialog keys (Tab, Enter, Escape, underlined letters), the list box's
// cursor keys, and the menu bar opened by Alt, Alt with a letter and F10.
#include <vector>

#include "platform/user/input.h"
#include "platform/user/menukeys.h"
#include "platform/user/user.h"
#include "tests/user/headless_test.h"
#include "tests/user/test_resources.h"

namespace {

using kettrix::headless::Event;
using test_resources::Instance;

struct Command {
    int id;
    WORD code;
};
std::vector<Command> g_commands;

BOOL RecordingProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        g_commands.push_back({static_cast<int>(wParam), GET_WM_COMMAND_CMD(wParam, lParam)});
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

class KeysTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_commands.clear();
        kettrix::headless::ClearEvents();
    }
    HWND Open(UINT id) {
        const HWND dialog =
            CreateDialogParam(Instance(), MAKEINTRESOURCE(id), nullptr, RecordingProc, 0);
        EXPECT_TRUE(dialog);
        return dialog;
    }
    // What the program's modal loop does with each message.
    static void Pump(HWND dialog) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessage(dialog, &msg)) {
                DispatchMessage(&msg);
            }
        }
    }
    static HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
    static void Fill(HWND list, int count) {
        for (int i = 0; i < count; ++i) {
            char text[] = "ITEM00";
            text[4] = static_cast<char>('0' + i / 10);
            text[5] = static_cast<char>('0' + i % 10);
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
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
    EXPECT_EQ(GetFocus(), Item(dialog, test_resources::kButton));
    // Tab stops in template order: "&Los", "OK", "Abbrechen"; the list and the text have none.
    const std::pair<bool, int> steps[] = {
        {false, 1}, {false, 2}, {false, test_resources::kButton}, {true, 2}, {true, 1}};
    for (const auto& [shift, expected] : steps) {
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
    SetFocus(Item(dialog, test_resources::kList));
    kettrix::headless::PressKey(GetFocus(), VK_RETURN);
    Pump(dialog);
    kettrix::headless::PressKey(GetFocus(), VK_ESCAPE);
    Pump(dialog);
    ASSERT_EQ(g_commands.size(), 3u);
    EXPECT_EQ(g_commands[0].id, test_resources::kButton);
    EXPECT_EQ(g_commands[1].id, IDOK);
    EXPECT_EQ(g_commands[2].id, IDCANCEL);
}

TEST_F(KeysTest, AltWithAnUnderlinedLetterPressesItsButtonWhateverTheCase) {
    const HWND dialog = Open(test_resources::kDialog);
    SetFocus(Item(dialog, test_resources::kList));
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

TEST_F(KeysTest, CursorKeysHomeEndAndPagesMoveTheSelectionAndNotify) {
    const HWND dialog = Open(test_resources::kDialog);
    const HWND list = Item(dialog, test_resources::kList);
    SendMessage(list, LB_SETCURSEL, 0, 0); // no list in the tests starts without a selection
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    Fill(list, 20);
    SetFocus(list);
    // 40 dialog units of the test font are 65 pixels: 4 rows of 13 pixels in view (borders
    // off, the horizontal bar never shown), so a page moves by 3.
    struct Step {
        UINT key;
        int selection;
    };
    const Step steps[] = {{VK_DOWN, 0},   {VK_DOWN, 1}, {VK_END, 19}, {VK_DOWN, 19},
                          {VK_PRIOR, 16}, {VK_UP, 15},  {VK_HOME, 0}, {VK_UP, 0},
                          {VK_NEXT, 3},   {VK_NEXT, 6}, {VK_LEFT, 6}};
    std::size_t notifications = 0;
    int previous = -1;
    for (const Step& step : steps) {
        kettrix::headless::PressKey(list, step.key);
        Pump(dialog);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), step.selection) << "key " << step.key;
        notifications += step.selection != previous ? 1 : 0;
        previous = step.selection;
    }
    ASSERT_EQ(g_commands.size(), notifications);
    for (const Command& c : g_commands) {
        EXPECT_EQ(c.id, test_resources::kList);
        EXPECT_EQ(c.code, LBN_SELCHANGE);
    }
}

TEST_F(KeysTest, KeysInAnEmptyListChangeNothing) {
    const HWND dialog = Open(test_resources::kDialog);
    const HWND list = Item(dialog, test_resources::kList);
    for (const UINT key : {VK_END, VK_HOME, VK_DOWN, VK_NEXT}) {
        kettrix::headless::PressKey(list, key);
    }
    Pump(dialog);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(KeysTest, TheMenuBarOpensByAltWithItsLetterByAltAloneAndByF10) {
    const HWND dialog = Open(test_resources::kWithMenu);
    const HWND list = Item(dialog, test_resources::kList);
    kettrix::headless::PressAltLetter(list, 'd');              // "Datei"
    kettrix::headless::PressAltLetter(list, 'E');              // "&Extras"
    kettrix::headless::PressSysKey(list, VK_F10);              // the first popup
    kettrix::user::PostKey(list, WM_SYSKEYUP, VK_MENU, false); // Alt let go on its own
    kettrix::headless::PressAltLetter(list, 'l');              // "&Los" is a button: no menu
    Pump(dialog);
    const std::vector<Event> menus = Menus();
    ASSERT_EQ(menus.size(), 4u);
    const UINT expected[] = {0, 1, 0, 0};
    for (std::size_t i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(menus[i].type, expected[i]) << i;
        EXPECT_EQ(menus[i].owner, dialog);
    }
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, test_resources::kButton);
}

TEST_F(KeysTest, APopupIsFoundByItsUnderlinedLetterElseByItsFirstLetter) {
    const kettrix::res::MenuTemplate& menu = test_resources::kMenus[0];
    const std::pair<char, int> cases[] = {{'d', 0},  {'D', 0},  {'e', 1},
                                          {'x', -1}, {'o', -1}, {'\xE4', -1}};
    for (const auto& [letter, popup] : cases) {
        EXPECT_EQ(kettrix::user::MenuPopupFor(menu, letter), popup) << letter;
    }
    EXPECT_EQ(kettrix::user::AccessLetter("&Beenden"), 'B');
    EXPECT_EQ(kettrix::user::AccessLetter("A&&B"), 0);
    EXPECT_EQ(kettrix::user::AccessLetter("A&&B&c"), 'c');
    EXPECT_EQ(kettrix::user::AccessLetter("Ende&"), 0);
}

} // namespace
