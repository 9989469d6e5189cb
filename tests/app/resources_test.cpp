// KETTSCAN's resources: the string table byte for byte in Windows-1252, the templates, the
// menu, the pictures and the version.
#include <string>

#include "res/resource.h"
#include "tests/app/app_test.h"

namespace {

// Compares KETTSCAN's resources with expected values written out here: strings and the bitmap go
// through the calls a program uses, while templates, menu and icon are looked up in the
// kettrix::res tables. Load serves the string test and cuts its buffer to the length LoadString
// returns, so an identifier without a string yields an empty std::string. The tests hold no state
// of their own beyond the AppTest fixture, so they do not depend on each other's order.
std::string Load(UINT id) {
    char buffer[512];
    // The returned length leaves out the terminating zero. The buffer holds at most 511 bytes of
    // text, so a longer string would arrive cut and fail its comparison.
    const int length = LoadString(AfxGetResourceHandle(), id, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(length));
}

class ResourcesTest : public AppTest {};

TEST_F(ResourcesTest, StringTableInWindows1252) {
    // Each umlaut is one Windows-1252 byte, such as \xF6. A hex escape swallows every hex digit
    // after it, so a literal is split where a letter from a to f follows: "m\xF6" "chten?" keeps
    // the c out of the escape.
    const std::pair<UINT, const char*> strings[] = {
        {1, "Zu wenig freier Arbeitsspeicher. Funktion kann nicht ausgef\xFChrt werden."},
        {2, "Sind Sie sicher, da\xDF Sie die Datei\n%1\nl\xF6schen m\xF6"
            "chten?"},
        {3, "Die ausgew\xE4hlte Datei konnte nicht gel\xF6scht werden.\nM\xF6glicherweise wird sie "
            "zur Zeit von einer anderen Anwendung benutzt."},
        {4, "Der Pfad\n%1\nkonnte nicht angelegt werden.\nBitte legen Sie den Pfad von Hand an und "
            "starten Sie danach das Programm erneut."},
        {5, "Die zu l\xF6schende Datei konnte nicht gesichert werden!\nSoll die Datei trotzdem "
            "gel\xF6scht werden?"},
        {6, "Datei %1 konnte nicht ge\xF6"
            "ffnet werden!"},
        {7, "Datei  %1 konnte nicht erzeugt werden."},
        {8, "Lesefehler beim Zugriff auf die Datei %1"},
        {9, "Schreibfehler beim Zugriff auf die Datei %1"},
        {10, "Dateien werden eingelesen..."},
        {11, "HyperLinks werden aufgebaut..."},
        {12, "Die HyperLink Liste wurde nicht gefunden oder ist besch\xE4"
             "digt.\nSoll eine neue "
             "Liste erstellt werden?"},
        {13, "Dateien werden analysiert..."},
        {14, "HyperLinks werden aktualisiert..."},
        {15, "Auf die ausgew\xE4hlte Datei kann nicht zugegriffen werden!\nM\xF6glicherweise ist "
             "sie nicht mehr vorhanden."},
        // The texts of the lock and of a failed save, in the program's manner.
        {16, "Die HyperLink Liste wird gerade von einem anderen Kettrix ge\xE4ndert.\nBitte "
             "versuchen Sie es sp\xE4ter noch einmal."},
        {17, "Die HyperLink Liste konnte nicht gespeichert werden:\n%1"},
        {18, "Der Datentr\xE4ger ist voll."},
        {19, "Die Datei ist schreibgesch\xFCtzt."},
        {20, "Der Zugriff wurde verweigert."},
        {21, "Der Pfad wurde nicht gefunden."},
        {22, "Schreibfehler beim Zugriff auf die Datei."},
        // Links, the lock file, and a module written during its deletion.
        {23, "Die Datei ist eine Verkn\xFCpfung (oder ein zweiter Name einer anderen Datei)."},
        {24, "Der Datentr\xE4ger ist schreibgesch\xFCtzt."},
        {25, "Die Sperrdatei %1 der HyperLink Liste kann nicht benutzt werden.\nDie Liste wird "
             "nicht ge\xE4ndert."},
        {26, "%1 ist eine Verkn\xFCpfung (oder ein zweiter Name einer anderen Datei).\nDurch "
             "Verkn\xFCpfungen wird nichts geschrieben oder verschoben."},
        {27, "Die Datei %1 wurde w\xE4hrend des Sicherns ver\xE4ndert und wird nicht gel\xF6scht."
             "\nBitte versuchen Sie es noch einmal."},
        {57344, "Kettrix v1.0"},
        {57345, "For Help, press F1"},
        {57346, "Select an object on which to get Help"},
        {57666, "List Help topics"},
        {57667, "Display instructions about how to use help"},
        {57668, "Display help for clicked on buttons, menus and windows"},
        {57669, "Display help for current task or command"},
        {57670, "Display instructions about how to use help"},
        {57671, "List Help topics"},
    };
    // EXPECT_EQ lets the loop run on after a mismatch, so one run reports every differing string
    // by its identifier.
    for (const auto& [id, text] : strings) {
        EXPECT_EQ(Load(id), text) << "string " << id;
    }
    // 28 is the first identifier after the run 1 to 27. The empty result pins the end of that run,
    // so adding a string 28 means changing this line as well as the table.
    EXPECT_EQ(Load(28), "");
}

TEST_F(ResourcesTest, TemplatesHaveTheirSizesCaptionsAndControlsInOrder) {
    const HINSTANCE instance = AfxGetResourceHandle();
    // One row per dialog: cx and cy are in dialog units, a null caption means the template has
    // none, and menu 0 means no menu.
    struct Expected {
        UINT id;
        int cx, cy;
        const char* caption;
        std::size_t controls;
        UINT menu;
    };
    const Expected templates[] = {{IDD_MAIN, 246, 235, "Kettrix v1.0", 14, IDR_MAINMENU},
                                  {IDD_WAIT, 209, 104, "Bitte warten...", 7, 0},
                                  {IDD_FILEINFO, 226, 83, "Datei Informationen", 6, 0},
                                  {IDD_ABOUT, 185, 181, nullptr, 13, 0}};
    for (const Expected& e : templates) {
        const auto* tpl = kettrix::res::FindDialog(instance, MAKEINTRESOURCE(e.id));
        // ASSERT leaves the test here when a template is not found, before the pointer is used
        // below.
        ASSERT_TRUE(tpl) << e.id;
        EXPECT_EQ(tpl->cx, e.cx);
        EXPECT_EQ(tpl->cy, e.cy);
        EXPECT_EQ(tpl->items.size(), e.controls);
        EXPECT_EQ(tpl->menu, e.menu);
        // Only the presence of a caption is compared here; templates_test.cpp compares the text.
        EXPECT_EQ(tpl->caption == nullptr, e.caption == nullptr);
        EXPECT_EQ(tpl->pointSize, 8);
        EXPECT_STREQ(tpl->face, "MS Sans Serif");
    }
    const auto* main = kettrix::res::FindDialog(instance, MAKEINTRESOURCE(IDD_MAIN));
    // The mask picks out four bits and the comparison demands two of them, so a maximize box or a
    // sizing border would fail as surely as a missing minimize box. Other style bits are ignored.
    EXPECT_EQ(main->style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
              WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(main->items[2].id, IDC_FILES);
    // The low 16 bits of a window style belong to the window class, here the list box; the mask
    // drops the general WS_ bits above them.
    EXPECT_EQ(main->items[2].extraStyle & 0xFFFF, 0x103u);
    // Index 13 is the last of the 14 controls. Position counts because controls are created in
    // template order, which also gives the tab order.
    EXPECT_EQ(main->items[13].id, IDC_DELETE);
    const auto* wait = kettrix::res::FindDialog(instance, MAKEINTRESOURCE(IDD_WAIT));
    // Without WS_SYSMENU the caption has no close button.
    EXPECT_EQ(wait->style & WS_SYSMENU, 0u);
    EXPECT_EQ(wait->items[3].kind, kettrix::res::ControlKind::DefPushButton);
}

TEST_F(ResourcesTest, MenuPicturesAndVersion) {
    const HINSTANCE instance = AfxGetResourceHandle();
    const auto* menu = kettrix::res::FindMenu(instance, IDR_MAINMENU);
    ASSERT_TRUE(menu);
    // ASSERT, because the lines below index up to items[3].
    ASSERT_EQ(menu->items.size(), 4u);
    EXPECT_EQ(menu->items[0].id, ID_FILE_EXIT);
    // The menu table holds UTF-8, so the text is converted before it is compared with Windows-1252
    // bytes. The literal is split because b is a hex digit.
    EXPECT_EQ(kettrix::cp1252::FromUtf8(menu->items[1].text), "\xDC"
                                                              "ber Kettrix...");
    EXPECT_STREQ(menu->items[3].popup, "HyperLinks");
    const auto* icon = kettrix::res::FindIcon(instance, IDI_KETTRIX);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->rows.size(), 32u);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_FEGRIX));
    BITMAP info{};
    // GetObject returns the number of bytes it wrote; equality with the structure's size shows
    // that the fields read below were filled.
    ASSERT_EQ(bitmap.GetObject(sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 160);
    EXPECT_EQ(info.bmHeight, 44);
    // Four bits per pixel allow 16 colours, which matches the 16 hex digits
    // PicturesUseOnlyPaletteDigits accepts.
    EXPECT_EQ(info.bmBitsPixel, 4);
    EXPECT_STREQ(KettscanResources().version.fileVersion, "1.0.001");
    EXPECT_STREQ(KettscanResources().version.productVersion, "1.0.001");
}

TEST_F(ResourcesTest, PicturesUseOnlyPaletteDigits) {
    // Both lookups must return the same pointer type, or the braced list would not compile.
    for (const auto* picture : {kettrix::res::FindIcon(AfxGetResourceHandle(), IDI_KETTRIX),
                                kettrix::res::FindBitmap(AfxGetResourceHandle(), IDB_FEGRIX)}) {
        // The declared height must equal the number of rows, and below, the declared width the
        // length of each row; code that trusts width and height would otherwise run past the
        // drawing.
        ASSERT_EQ(picture->rows.size(), static_cast<std::size_t>(picture->height));
        for (const char* row : picture->rows) {
            const std::string line = row;
            ASSERT_EQ(line.size(), static_cast<std::size_t>(picture->width));
            // npos means that no character lies outside the set. Lower-case hex digits are not in
            // it and would fail.
            EXPECT_EQ(line.find_first_not_of(".0123456789ABCDEF"), std::string::npos) << line;
        }
    }
}

} // namespace
