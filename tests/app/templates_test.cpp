// The dialog templates control by control: the resource table the program uses, and the
// windows the dialog manager builds from it, against the program's own table of its windows.
#include <string>
#include <vector>

#include "platform/user/dialogmgr.h"
#include "platform/window/styles.h"
#include "res/resource.h"
#include "tests/app/app_test.h"

namespace {

using kettrix::res::ControlKind;
using kettrix::user::WindowClass;

// Holds a second, hand-written description of the four dialogs and compares it with both the
// resource table and the windows built from that table. The constants below supply the style
// column of kTemplates, and ClassOf translates a template's control kind into the window class
// that column expects. The single test walks kTemplates, creates each dialog hidden and pairs
// expected control, resource item and child window by index. The order of rows is therefore part
// of what is checked, and a change to a template needs the same change in kTemplates.
constexpr DWORD kLeft = SS_LEFT | WS_GROUP;
constexpr DWORD kCenter = SS_CENTER | WS_GROUP;
constexpr DWORD kFrame = SS_BLACKFRAME;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDefPush = BS_DEFPUSHBUTTON | WS_TABSTOP;
// Complete except for WS_CHILD and WS_VISIBLE, which the test adds for every control. 0x103 is the
// list box's own part in the low 16 bits; the WS_ flags lie above it.
constexpr DWORD kList = 0x103 | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;

// One expected control. Several rows share the id -1, so an id cannot identify a row and controls
// are matched by position.
struct Control {
    int id;
    WindowClass cls;
    const char* text; // UTF-8
    int x, y, cx, cy; // dialog units
    DWORD style;      // beyond WS_CHILD | WS_VISIBLE
};

// One expected dialog. A null caption means none, which differs from an empty one, and menu 0
// means no menu.
struct Template {
    UINT id;
    DWORD style;
    int cx, cy;
    const char* caption;
    UINT menu;
    std::vector<Control> controls;
};

constexpr auto S = WindowClass::Static;
constexpr auto B = WindowClass::Button;
constexpr auto L = WindowClass::ListBox;

// The maker's notice lines, the same in the main window and the About box.
constexpr const char* kName = "Kettrix-Team";
constexpr const char* kAddress = "Quelltext und Hinweise: siehe README";
constexpr const char* kRights = "Freie Software";

// clang-format off
const Template kTemplates[] = {
    {IDD_MAIN, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 246, 235,
     "Kettrix v1.0", IDR_MAINMENU, {
        {-1,              S, "",                  4,   3,   238, 173, kFrame},
        {-1,              S, "Datei:",            9,   9,   21,  8,   kLeft},
        {IDC_FILES,       L, "",                  9,   18,  228, 41,  kList},
        {-1,              S, "Wird benutzt von:", 9,   62,  59,  8,   kLeft},
        {IDC_USEDBY,      L, "",                  9,   72,  228, 39,  kList},
        {-1,              S, "Benutzt selbst:",   9,   118, 50,  8,   kLeft},
        {IDC_USES,        L, "",                  9,   129, 228, 39,  kList},
        {1,               B, "&Beenden",          182, 216, 58,  14,  kPush},
        {IDC_INFORMATION, B, "Informationen",     182, 199, 58,  14,  kPush},
        {-1,              S, "",                  24,  180, 137, 8,   kCenter},
        {IDC_NOTICE1,     S, kName,               62,  191, 61,  8,   kCenter},
        {IDC_NOTICE2,     S, kAddress,            6,   201, 174, 8,   kCenter},
        {-1,              S, kRights,             53,  211, 80,  8,   kCenter},
        {IDC_DELETE,      B, "Löschen",           182, 182, 58,  14,  kPush},
    }},
    {IDD_WAIT, WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 209, 104,
     "Bitte warten...", 0, {
        {-1,         S, "",        5,  6,  198, 75, kFrame},
        {IDC_PHASE,  S, "Static",  11, 12, 188, 8,  kCenter},
        {IDC_DETAIL, S, "Static",  11, 28, 188, 8,  kCenter},
        {IDC_ABORT,  B, "Abbruch", 78, 87, 50,  14, kDefPush},
        {IDC_NOTE1,  S, "Der Aufbau der HyperLink-Liste dauert einige Minuten.",          15, 45, 178, 8, kCenter},
        {IDC_NOTE2,  S, "Der Gesamtaufbau der Liste ist aber nur einmal nötig, später",  11, 56, 186, 8, kCenter},
        {IDC_NOTE3,  S, "kann die Liste sehr schnell inkrementell aktualisiert werden.", 12, 67, 184, 8, kCenter},
    }},
    {IDD_FILEINFO, WS_POPUP | WS_VISIBLE | WS_CAPTION, 226, 83, "Datei Informationen", 0, {
        {1,               B, "OK",            91, 63, 50,  14, kDefPush},
        {-1,              S, "",              3,  2,  220, 55, kFrame},
        {-1,              S, "Modulname:",    6,  7,  40,  8,  kLeft},
        {IDC_MODULENAME,  S, "Static",        6,  18, 212, 8,  kLeft},
        {-1,              S, "Beschreibung:", 6,  32, 48,  8,  kLeft},
        {IDC_DESCRIPTION, S, "Static",        6,  43, 212, 8,  kLeft},
    }},
    {IDD_ABOUT, WS_POPUP | WS_VISIBLE | DS_MODALFRAME, 185, 181, nullptr, 0, {
        {-1,          S, "",   2,  2,   181, 58, kFrame},
        {IDC_PICTURE, S, "",   46, 90,  89,  26, kFrame},
        {1,           B, "OK", 67, 164, 50,  14, kDefPush},
        {-1,          S, "",   2,  63,  181, 94, kFrame},
        {-1,          S, "",   24, 12,  137, 8,  kCenter},
        {IDC_NOTICE1, S, kName,    62, 22, 61,  8, kCenter},
        {IDC_NOTICE2, S, kAddress, 6,  33, 174, 8, kCenter},
        {-1,          S, kRights,  53, 43, 80,  8, kCenter},
        {-1,          S, "Sie möchten nicht nur DLLs loswerden?",     28, 66,  130, 8, kLeft},
        {-1,          S, "DAS Windows UnInstall Utility!",            42, 122, 101, 8, kLeft},
        {-1,          S, "Dann testen Sie doch einmal",               45, 79,  95,  8, kLeft},
        {-1,          S, "Die neue Version in Kürze erhältlich.",     32, 131, 120, 8, kLeft},
        {-1,          S, "Fragen Sie Ihren Sharewarehändler danach.", 21, 143, 144, 8, kLeft},
    }},
};
// clang-format on

// The window class and base style each template kind stands for.
WindowClass ClassOf(ControlKind kind) {
    // Both button kinds give the same class; what tells them apart is BS_DEFPUSHBUTTON in the
    // style. Every kind not named here counts as Static, so a new kind with another window class
    // needs its own case.
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        return WindowClass::Button;
    case ControlKind::ListBox:
        return WindowClass::ListBox;
    default:
        return WindowClass::Static;
    }
}

// TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager, and FALSE leaves all else
// to default handling. Nothing here alters a text or a position, so the children stay as the
// template made them.
BOOL InitOnly(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

class TemplatesTest : public AppTest {};

TEST_F(TemplatesTest, EveryControlHasItsIdClassTextPlaceSizeAndStyle) {
    const HINSTANCE instance = AfxGetResourceHandle();
    for (const Template& expected : kTemplates) {
        // Adds the template's identifier to every failure inside the loop, where the line number
        // alone would not tell the dialogs apart.
        SCOPED_TRACE("template " + std::to_string(expected.id));
        const auto* tpl = kettrix::res::FindDialog(instance, MAKEINTRESOURCE(expected.id));
        ASSERT_TRUE(tpl);
        // The whole style is compared, without a mask, so one additional bit fails as well as a
        // missing one.
        EXPECT_EQ(tpl->style, expected.style);
        EXPECT_EQ(tpl->cx, expected.cx);
        EXPECT_EQ(tpl->cy, expected.cy);
        EXPECT_EQ(tpl->menu, expected.menu);
        EXPECT_EQ(std::string(tpl->caption ? tpl->caption : "<none>"),
                  expected.caption ? expected.caption : "<none>");
        EXPECT_EQ(tpl->pointSize, 8);
        EXPECT_STREQ(tpl->face, "MS Sans Serif");

        // Built hidden, so that nothing but the template decides what the windows are.
        kettrix::res::DialogTemplate hidden = *tpl;
        // Only the copy changes; the resource entry keeps its WS_VISIBLE, which was compared
        // above.
        hidden.style &= ~WS_VISIBLE;
        const HWND dialog =
            kettrix::user::CreateDialogFromTemplate(instance, hidden, nullptr, InitOnly, 0);
        ASSERT_TRUE(dialog);
        // The children are expected in the order of their creation, which is the order of the
        // template's items; the loop relies on this when it pairs children[i] with items[i].
        const std::vector<HWND> children = kettrix::user::Find(dialog)->children;
        // Both counts must match before the loop, since i runs over the expected rows and indexes
        // the other two lists. For IDD_MAIN all three hold 14 entries.
        ASSERT_EQ(tpl->items.size(), expected.controls.size());
        ASSERT_EQ(children.size(), expected.controls.size());
        for (std::size_t i = 0; i < expected.controls.size(); ++i) {
            const Control& want = expected.controls[i];
            const kettrix::res::DialogItem& item = tpl->items[i];
            const kettrix::user::Window& window = *kettrix::user::Find(children[i]);
            // Names the control by index and text, since many share the id -1 and some have no
            // text.
            SCOPED_TRACE("control " + std::to_string(i) + " \"" + want.text + "\"");
            // The resource table.
            EXPECT_EQ(item.id, want.id);
            EXPECT_EQ(ClassOf(item.kind), want.cls);
            // The resource table holds UTF-8 like the expected rows, so these texts are compared
            // without conversion.
            EXPECT_STREQ(item.text, want.text);
            EXPECT_EQ(item.x, want.x);
            EXPECT_EQ(item.y, want.y);
            EXPECT_EQ(item.cx, want.cx);
            EXPECT_EQ(item.cy, want.cy);
            // The window built from it.
            EXPECT_EQ(window.id, want.id);
            EXPECT_EQ(window.cls, want.cls);
            // Windows hold Windows-1252 text. "Löschen" takes 8 bytes in the table and 7 in the
            // window, so comparing without the conversion would fail on every umlaut.
            EXPECT_EQ(window.text, kettrix::cp1252::FromUtf8(want.text));
            // The default button of IDD_WAIT, for example, must have exactly WS_CHILD, WS_VISIBLE,
            // BS_DEFPUSHBUTTON and WS_TABSTOP.
            EXPECT_EQ(window.style, WS_CHILD | WS_VISIBLE | want.style);
            // Template positions are in dialog units, whose size in pixels depends on the dialog's
            // font, so the conversion needs the dialog's window.
            const RECT place = kettrix::user::ToPixels(*kettrix::user::Find(dialog), want.x, want.y,
                                                       want.cx, want.cy);
            EXPECT_EQ(window.rect.left, place.left);
            EXPECT_EQ(window.rect.top, place.top);
            EXPECT_EQ(window.rect.right, place.right);
            EXPECT_EQ(window.rect.bottom, place.bottom);
        }
        // Also destroys the children, so the next template starts without windows of this one.
        DestroyWindow(dialog);
    }
}

} // namespace
