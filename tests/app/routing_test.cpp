// Commands of the main window's menu: the dialog does not take them, so they go to the
// application's command table; F1 is the framework's help command; message boxes carry the
// application's title.
#include <vector>

#include "res/resource.h"
#include "tests/app/app_test.h"

namespace {

// Runs a modal dialog on the main window's template and checks where its input ends up: in the
// command list of the application object, in the dialog's own counter, or among the events the
// headless backend records. The input comes from an idle callback that acts while DoModal is
// running, so it has to be set before DoModal and must at some point close the dialog, or the test
// would not end. The message box tests need no callback and read the recorded events directly.
class CTestApp : public CWinApp {
public:
    std::vector<UINT> commands;
    void OnRebuildLinks() { commands.push_back(ID_REBUILD_LINKS); }
    void OnUpdateLinks() { commands.push_back(ID_UPDATE_LINKS); }
    DECLARE_MESSAGE_MAP()
};

// Update stands before rebuild here while the test chooses rebuild first, so the recorded order
// can only come from the dispatch.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_UPDATE_LINKS, OnUpdateLinks)
ON_COMMAND(ID_REBUILD_LINKS, OnRebuildLinks)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

class CTestMainDialog : public CDialog {
public:
    CTestMainDialog() : CDialog(IDD_MAIN) {}
    CListBox m_lbFiles;
    int deletes = 0;

protected:
    // m_lbFiles has no window until this exchange runs during the dialog's initialisation.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_FILES, m_lbFiles); }
    void OnDelete() { ++deletes; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestMainDialog, CDialog)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
END_MESSAGE_MAP()

class RoutingTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The app member is constructed with the fixture, so the application object already exists
        // when AfxWinInit runs.
        AfxWinInit(kettrix::res::InstanceOf(KettscanResources()));
    }
    CTestApp app;
};

// Searches by caption, so it serves both to reach the open dialog and, by returning null, to show
// that it is gone.
HWND MainWindow() {
    return FindWindow(nullptr, "Kettrix v1.0");
}

TEST_F(RoutingTest, MenuCommandsReachTheApplicationAndTheDialogKeepsItsOwn) {
    CTestMainDialog dialog;
    int step = 0;
    kettrix::headless::SetIdle([&] {
        const HWND main = MainWindow();
        // The first idle call sends the three inputs and a later one closes the dialog, so the
        // commands are handled before OK ends the loop.
        switch (step++) {
        case 0:
            EXPECT_TRUE(dialog.m_lbFiles.m_hWnd); // bound by data exchange
            kettrix::headless::ChooseMenu(main, ID_REBUILD_LINKS);
            kettrix::headless::ChooseMenu(main, ID_UPDATE_LINKS);
            kettrix::headless::Click(GetDlgItem(main, IDC_DELETE));
            break;
        default:
            kettrix::headless::Click(GetDlgItem(main, IDOK)); // "&Beenden": default OK
        }
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(app.commands, (std::vector<UINT>{ID_REBUILD_LINKS, ID_UPDATE_LINKS}));
    EXPECT_EQ(dialog.deletes, 1);
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(RoutingTest, EscapeIsTheDefaultCancel) {
    CTestMainDialog dialog;
    // The dialog has no handler for Escape; IDCANCEL comes from CDialog itself.
    kettrix::headless::SetIdle([] { kettrix::headless::PressKey(MainWindow(), VK_ESCAPE); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(RoutingTest, F1OpensTheProgramsHelpFile) {
    CTestMainDialog dialog;
    int step = 0;
    kettrix::headless::SetIdle([&] {
        if (step++ == 0) {
            // The key goes to the list box, not to the dialog, so help has to work from a child
            // control too.
            kettrix::headless::PressKey(GetDlgItem(MainWindow(), IDC_FILES), VK_F1);
        } else {
            kettrix::headless::PressKey(MainWindow(), VK_ESCAPE);
        }
    });
    dialog.DoModal();
    const auto& events = kettrix::headless::Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kettrix::headless::Event::Kind::Help);
    EXPECT_EQ(events[0].text, std::string(app.m_pszHelpFilePath));
    // Compares the last four characters, so the extension must be there in capitals.
    EXPECT_EQ(
        std::string(app.m_pszHelpFilePath).substr(std::string(app.m_pszHelpFilePath).size() - 4),
        ".HLP");
}

TEST_F(RoutingTest, MessageBoxesCarryTheApplicationTitle) {
    EXPECT_STREQ(AfxGetAppName(), "Kettrix v1.0");
    CString text;
    AfxFormatString1(text, IDS_OPENFAILED, "C:\\A.DLL");
    // %1 has been replaced by the path. The literal is split because f would join the hex escape.
    EXPECT_EQ(text, "Datei C:\\A.DLL konnte nicht ge\xF6"
                    "ffnet werden!");
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    AfxMessageBox(IDS_BACKUPFAILED, MB_YESNO | MB_ICONQUESTION);
    const auto& events = kettrix::headless::Events();
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events) {
        EXPECT_EQ(event.caption, "Kettrix v1.0");
    }
    EXPECT_EQ(events[1].type, MB_YESNO | MB_ICONQUESTION);
    // The test sets no answer itself, so this is what the headless backend gives a Yes/No box
    // here.
    EXPECT_EQ(events[1].answer, IDYES);
}

TEST_F(RoutingTest, AMessageBoxIsOwnedByTheActiveWindowWhenThereIsNoMainWindow) {
    CDialog wait(IDD_WAIT);
    ASSERT_TRUE(wait.Create(IDD_WAIT));
    AfxMessageBox(IDS_NOMEMORY, MB_OK | MB_ICONSTOP);
    ASSERT_EQ(kettrix::headless::Events().size(), 1u);
    EXPECT_EQ(kettrix::headless::Events()[0].owner, wait.m_hWnd);
    // A modeless dialog on the stack: its window is destroyed explicitly before the object goes
    // out of scope.
    wait.DestroyWindow();
}

} // namespace
