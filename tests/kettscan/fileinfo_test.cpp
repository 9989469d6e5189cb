// The double clicks: the file information dialog with the header's texts of the entry clicked,
// message 15 for a file that cannot be read.
#include "app/maindialog.h"
#include "res/resource.h"
#include "tests/kettscan/kettscan_fixture.h"
#include "tests/support/ne_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Double clicks on the three list boxes open the information dialog, which an idle handler reads
// and closes while the double click is still being handled. The handler stores the two texts in
// m_shown, and the tests compare that record and the boxes seen after DoubleClick returns. A
// handler is needed because the dialog runs its own wait until OK is pressed. The list is built
// once in the constructor, so tests that change or remove a file afterwards show what happens when
// list and disk differ.
class FileInfoTest : public KettscanTest {
protected:
    FileInfoTest() {
        WriteModule("WINDOWS/SYSTEM/LIB.DLL", "LIB", "Shared routines", {"KERNEL"});
        WriteModule("APPS/APP.EXE", "APPMOD", "The application", {"LIB"});
        RebuildList();
        EXPECT_TRUE(m_main.Create(IDD_MAIN));
        g_pMainDialog = &m_main;
        // Whenever the dialog waits, note what it shows and press its OK button.
        kettrix::headless::SetIdle([this] {
            // The handler also runs while no information dialog is open; then there is nothing to
            // note.
            const HWND hInfo = FindWindow(nullptr, "Datei Informationen");
            if (!hInfo) {
                return;
            }
            // The texts are copied before OK is pressed, because the controls are gone once the
            // dialog closes.
            m_shown.push_back({TextOf(GetDlgItem(hInfo, IDC_MODULENAME)),
                               TextOf(GetDlgItem(hInfo, IDC_DESCRIPTION))});
            m_bMainEnabled = IsWindowEnabled(m_main.m_hWnd) != FALSE;
            kettrix::headless::Click(GetDlgItem(hInfo, IDOK));
        });
    }
    ~FileInfoTest() override { m_main.DestroyWindow(); }

    void DoubleClick(int nList, int nIndex) {
        kettrix::headless::DoubleClickItem(GetDlgItem(m_main.m_hWnd, nList), nIndex);
        Pump();
    }

    struct Shown {
        std::string module, description;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> m_shown;
    // Starts as false, so it becomes true only if the handler met the dialog while the main window
    // was enabled.
    bool m_bMainEnabled = false;
    CMainDialog m_main;
};

TEST_F(FileInfoTest, AFileShowsItsModuleNameAndDescriptionEveryTimeAfresh) {
    // Entry 0 is C:\APPS\APP.EXE.
    DoubleClick(IDC_FILES, 0);
    DoubleClick(IDC_FILES, 0);
    EXPECT_THAT(m_shown, ElementsAre(Shown{"APPMOD", "The application"},
                                     Shown{"APPMOD", "The application"}));
    EXPECT_TRUE(m_bMainEnabled); // no owner: the main window stays enabled
    EXPECT_THAT(SeenSince(), IsEmpty());
}

TEST_F(FileInfoTest, AnEntryOfTheLowerListsShowsThatModule) {
    // C:\APPS sorts before C:\WINDOWS, so the library is entry 1. Its one user is APP.EXE, and
    // that program's one entry under "uses" is the library again.
    kettrix::headless::SelectItem(GetDlgItem(m_main.m_hWnd, IDC_FILES), 1); // LIB.DLL
    Pump();
    DoubleClick(IDC_USEDBY, 0);
    kettrix::headless::SelectItem(GetDlgItem(m_main.m_hWnd, IDC_FILES), 0); // APP.EXE
    Pump();
    DoubleClick(IDC_USES, 0);
    EXPECT_THAT(m_shown,
                ElementsAre(Shown{"APPMOD", "The application"}, Shown{"LIB", "Shared routines"}));
}

TEST_F(FileInfoTest, APlainDosProgramShowsBothLinesEmpty) {
    // The list is not rebuilt, so its record still describes the old module; the empty lines show
    // that the dialog reads the file at the click.
    m_machine.WriteFile('C', "APPS/APP.EXE", kettrix::testing::PlainDosFile());
    DoubleClick(IDC_FILES, 0);
    EXPECT_THAT(m_shown, ElementsAre(Shown{"", ""}));
    EXPECT_THAT(SeenSince(), IsEmpty());
}

TEST_F(FileInfoTest, AVanishedFileShowsMessage15WithoutBeepAndTheListsStay) {
    std::filesystem::remove(m_machine.Host('C', "APPS/APP.EXE"));
    DoubleClick(IDC_FILES, 0);
    EXPECT_THAT(m_shown, IsEmpty());
    EXPECT_THAT(SeenSince(), ElementsAre(Box(IDS_NOACCESS, MB_OK | MB_ICONSTOP)));
    EXPECT_EQ(Entries(GetDlgItem(m_main.m_hWnd, IDC_FILES)).front(), "C:\\APPS\\APP.EXE");
}

TEST_F(FileInfoTest, EmptyListsIgnoreDoubleClicks) {
    kettrix::headless::SelectItem(GetDlgItem(m_main.m_hWnd, IDC_FILES), 0); // APP.EXE: no users
    Pump();
    DoubleClick(IDC_USEDBY, 0);
    EXPECT_THAT(m_shown, IsEmpty());
    EXPECT_THAT(SeenSince(), IsEmpty());
}

} // namespace
