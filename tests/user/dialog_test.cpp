// Dialogs from templates: dialog units, texts, modal loops that nest, the dialog keys,
// modeless dialogs, finding windows, properties.
#include <functional>
#include <vector>

#include "platform/user/dialogmgr.h"
#include "platform/user/user.h"
#include "tests/user/headless_test.h"
#include "tests/user/test_resources.h"

namespace {

using test_resources::Instance;

// Builds dialogs from the test resources and drives them through the headless backend, whose idle
// callback supplies the clicks, keys and close requests while a modal loop runs. EndingProc passes
// the command id of OK, Cancel or the test button to EndDialog, so the value RunModal returns
// tells which one ended the dialog. Other tests use modeless dialogs to check layout, properties
// and the order of the message queue. Message boxes are answered by a responder or, without one,
// by their default button.
BOOL EndingProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND &&
        (wParam == IDOK || wParam == IDCANCEL || wParam == test_resources::kButton)) {
        EndDialog(hDlg, static_cast<int>(wParam));
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

// A modal dialog as the framework's DoModal runs one: built hidden, shown by the modal loop.
int RunModal(UINT id, HWND owner) {
    // Works on a copy, so that clearing WS_VISIBLE below leaves the shared template alone. The id
    // must belong to a dialog in the test resources, because the result is dereferenced at once.
    kettrix::res::DialogTemplate tpl = *kettrix::res::FindDialog(Instance(), MAKEINTRESOURCE(id));
    tpl.style &= ~WS_VISIBLE;
    const HWND dialog =
        kettrix::user::CreateDialogFromTemplate(Instance(), tpl, owner, EndingProc, 0);
    // The result is kept before the window is destroyed; afterwards FindTop no longer finds the
    // dialog.
    const int result = kettrix::user::RunModalLoop(dialog, nullptr);
    DestroyWindow(dialog);
    return result;
}

// A null class name matches windows of any class. The caption must match as a whole: a search for
// its first three letters finds nothing.
HWND FindTop(const char* caption) {
    return FindWindow(nullptr, caption);
}

class DialogTest : public HeadlessTest {};

TEST_F(DialogTest, BuildsControlsFromDialogUnitsOfTheBoldDialogFont) {
    const HWND dialog = CreateDialogParam(Instance(), MAKEINTRESOURCE(test_resources::kDialog),
                                          nullptr, EndingProc, 0);
    ASSERT_TRUE(dialog);
    RECT client;
    GetClientRect(dialog, &client);
    // 7 x 13 base units, as the display's dialog font gives: 140 x 80 units are 245 x 130
    // pixels.
    EXPECT_EQ(client.right, 245);
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height: 140 * 7 / 4 = 245 and 80 * 13 / 8 = 130.
    EXPECT_EQ(client.bottom, 130);
    // The list at 4, 16 with 100 x 40 units.
    const RECT list = kettrix::user::Find(GetDlgItem(dialog, test_resources::kList))->rect;
    // The edges follow from the same rule: 4 * 7 / 4 = 7 and 16 * 13 / 8 = 26, then (4 + 100) * 7
    // / 4 = 182 and (16 + 40) * 13 / 8 = 91.
    EXPECT_EQ(list.left, 7);
    EXPECT_EQ(list.top, 26);
    EXPECT_EQ(list.right, 182);
    EXPECT_EQ(list.bottom, 91);
    char text[32];
    GetWindowText(GetDlgItem(dialog, test_resources::kText), text, sizeof text);
    // The literal is split because a hex escape takes in all hex digits that follow; an "e" right
    // after \xDF would become part of the escape.
    EXPECT_STREQ(text, "Gr\xFC\xDF"
                       "e");
    GetWindowText(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Pr\xFC"
                       "fung");
    EXPECT_EQ(FindTop("Pr\xFC"
                      "fung"),
              dialog);
    EXPECT_EQ(FindTop("Pr\xFC"), nullptr);
}

TEST_F(DialogTest, ModalLoopsNestAndDisableTheirOwners) {
    const HWND outer = CreateDialogParam(Instance(), MAKEINTRESOURCE(test_resources::kDialog),
                                         nullptr, EndingProc, 0);
    std::vector<std::function<void()>> script = {
        [&] {
            // These checks have to run inside the modal loop, since the owner is enabled again
            // once the loop has ended.
            EXPECT_FALSE(IsWindowEnabled(outer));
            EXPECT_EQ(GetLastActivePopup(outer), FindTop("Zweiter"));
            EXPECT_EQ(GetActiveWindow(), FindTop("Zweiter"));
            kettrix::headless::Click(GetDlgItem(FindTop("Zweiter"), test_resources::kButton));
        },
    };
    std::size_t step = 0;
    // Each idle call takes the next step. If the loop goes idle after the last one, at() throws
    // instead of letting the test wait forever.
    kettrix::headless::SetIdle([&] { script.at(step++)(); });
    const int result = RunModal(test_resources::kOther, outer);
    EXPECT_EQ(result, test_resources::kButton);
    EXPECT_TRUE(IsWindowEnabled(outer));
    EXPECT_EQ(FindTop("Zweiter"), nullptr);
    EXPECT_EQ(GetLastActivePopup(outer), outer);
    EXPECT_EQ(GetActiveWindow(), outer); // the owner takes over
}

TEST_F(DialogTest, EnterChoosesTheDefaultButtonAndEscapeCancels) {
    // The init-capture is needed because C++17 does not let a lambda capture a structured binding
    // by its name.
    for (const auto& [key, expected] : {std::pair{VK_RETURN, IDOK}, {VK_ESCAPE, IDCANCEL}}) {
        kettrix::headless::SetIdle([&key = key] {
            // With the focus off the push buttons, Enter is the default button's.
            SetFocus(GetDlgItem(FindTop("Zweiter"), test_resources::kList));
            kettrix::headless::PressKey(GetFocus(), key);
        });
        EXPECT_EQ(RunModal(test_resources::kOther, nullptr), expected);
    }
}

TEST_F(DialogTest, ClosingAskedOfTheWindowIsTheCancelCommand) {
    // The close request must arrive in EndingProc as a WM_COMMAND with IDCANCEL, the only way it
    // can produce this result.
    kettrix::headless::SetIdle([] { kettrix::headless::CloseWindow(FindTop("Zweiter")); });
    EXPECT_EQ(RunModal(test_resources::kOther, nullptr), IDCANCEL);
}

TEST_F(DialogTest, AModelessDialogLivesUntilDestroyed) {
    const HWND dialog = CreateDialogParam(Instance(), MAKEINTRESOURCE(test_resources::kDialog),
                                          nullptr, EndingProc, 0);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(DestroyWindow(dialog));
    EXPECT_FALSE(IsWindow(dialog));
    // An id without a template must give a null handle and no window.
    EXPECT_EQ(CreateDialogParam(Instance(), MAKEINTRESOURCE(99), nullptr, EndingProc, 0), nullptr);
}

TEST_F(DialogTest, PropertiesAreNamedWithoutCase) {
    const HWND dialog = CreateDialogParam(Instance(), MAKEINTRESOURCE(test_resources::kDialog),
                                          nullptr, EndingProc, 0);
    int value = 0;
    // The address itself is stored and handed back. Removing returns it once; a second removal
    // finds nothing and returns null.
    EXPECT_TRUE(SetProp(dialog, "XTList", &value));
    EXPECT_EQ(GetProp(dialog, "xtlist"), &value);
    EXPECT_EQ(RemoveProp(dialog, "XTLIST"), &value);
    EXPECT_EQ(GetProp(dialog, "XTList"), nullptr);
    EXPECT_EQ(RemoveProp(dialog, "XTList"), nullptr);
}

TEST_F(DialogTest, QueueKeepsOrderFiltersByWindowAndEndsWithQuit) {
    const HWND a = CreateDialogParam(Instance(), MAKEINTRESOURCE(test_resources::kDialog), nullptr,
                                     EndingProc, 0);
    const HWND b = CreateDialogParam(Instance(), MAKEINTRESOURCE(test_resources::kOther), nullptr,
                                     EndingProc, 0);
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    PostMessage(a, WM_USER + 3, 0, 0);
    // The quit request must not overtake the three messages posted before it. GetMessage returns
    // false only when it is reached, with the 5 in wParam.
    PostQuitMessage(5);
    // Posted messages do not count as input; the click at the end of the test does.
    EXPECT_FALSE(GetInputState());
    MSG msg;
    // The filter for b takes its message out although an older one for a is waiting, and the two
    // for a keep their order.
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 3);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 5u);
    kettrix::headless::Click(GetDlgItem(a, test_resources::kButton));
    EXPECT_TRUE(GetInputState());
}

TEST_F(DialogTest, MessageBoxesGoToTheResponderWithTheirCaption) {
    std::vector<kettrix::user::MessageBoxRequest> asked;
    kettrix::headless::SetResponder([&](const kettrix::user::MessageBoxRequest& request) {
        asked.push_back(request);
        // The responder's answer is passed through unchecked, so even the MB_OK box below returns
        // IDNO.
        return IDNO;
    });
    MessageBeep(MB_ICONQUESTION);
    EXPECT_EQ(MessageBox(nullptr, "Wirklich?", nullptr, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Text", "Titel", MB_OK), IDNO);
    ASSERT_EQ(asked.size(), 2u);
    // A null caption is replaced by "Fehler" before the responder sees the request.
    EXPECT_EQ(asked[0].caption, "Fehler");
    EXPECT_EQ(asked[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(asked[1].caption, "Titel");
    const auto& events = kettrix::headless::Events();
    // One beep and two message boxes, recorded in the order of the calls.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, kettrix::headless::Event::Kind::Beep);
    EXPECT_EQ(events[0].type, MB_ICONQUESTION);
    EXPECT_EQ(events[1].answer, IDNO);
}

TEST_F(DialogTest, WithoutAResponderTheDefaultButtonAnswers) {
    // The first button is the default unless MB_DEFBUTTON2 moves it to the second, which turns Yes
    // into No and OK into Cancel.
    const std::pair<UINT, int> cases[] = {{MB_OK | MB_ICONSTOP, IDOK},
                                          {MB_YESNO, IDYES},
                                          {MB_YESNO | MB_DEFBUTTON2, IDNO},
                                          {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}};
    for (const auto& [type, answer] : cases) {
        EXPECT_EQ(MessageBox(nullptr, "?", "T", type), answer) << type;
    }
}

} // namespace
