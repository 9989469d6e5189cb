// Start-up and shutdown: the directories, SAVE, the font and the list that InitPaths sets up, the
// single-instance test, and the whole life of the instance initialisation.
#include "app/aboutdialog.h"
#include "app/kettrixapp.h"
#include "app/maindialog.h"
#include "app/resources.h"
#include "linkdb/hyperlinklist.h"
#include "platform/machine/machine.h"
#include "res/resource.h"
#include "tests/kettscan/kettscan_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Flags of the yes/no question about a new list; Box has to match them as well as the text.
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;

class StartupTest : public KettscanTest {
protected:
    // InitPaths can leave a list of its own in the global pointer. Only that one is deleted here,
    // never the fixture's m_list, and a null pointer does no harm. The font is global too and
    // would otherwise outlive the test.
    ~StartupTest() override {
        if (g_pHyperLinks != &m_list) {
            delete g_pHyperLinks;
        }
        g_fontNormal.DeleteObject();
    }
    // The machine as the program would find it after a restart with this description.
    void Restart(const char* pszProgram, const char* pszWindows, const char* pszSystem) {
        // The new description goes in before the reboot, and the framework is initialised again
        // only after it, so that InitPaths starts from the changed machine.
        m_machine.config().program = pszProgram;
        m_machine.config().windowsDir = pszWindows;
        m_machine.config().systemDir = pszSystem;
        m_machine.Reboot();
        AfxWinInit(kettrix::res::InstanceOf(KettscanResources()));
    }
    static std::string CurrentDir() {
        char szDir[MAX_DOS_PATH];
        // DOS counts drives from 1 for A:, so 3 is C:. A failed call gives an empty string.
        return dos_getdcwd(3, szDir, sizeof szDir) ? szDir : "";
    }
};

// One machine description and what InitPaths makes of it: program, windows and system go in, the
// three members ending in Dir are the expected globals.
struct DirCase {
    const char* name;
    const char* program;
    const char* windows;
    const char* system;
    const char* programDir;
    const char* windowsDir;
    const char* systemDir;
};

class StartupDirsTest : public StartupTest, public ::testing::WithParamInterface<DirCase> {};

TEST_P(StartupDirsTest, EveryDirectoryEndsWithOneBackslash) {
    const DirCase& c = GetParam();
    // The second case runs from C:\TOOLS. Without that directory SAVE could not be created in it,
    // and the error box would come before the question that IDNO is meant for.
    m_machine.MakeDir('C', "TOOLS");
    Restart(c.program, c.windows, c.system);
    m_answers = {IDNO};
    EXPECT_TRUE(theApp.InitPaths());
    EXPECT_EQ(std::string(g_strProgramDir), c.programDir);
    EXPECT_EQ(std::string(g_strSaveDir), std::string(c.programDir) + "SAVE\\");
    EXPECT_EQ(std::string(g_strWindowsDir), c.windowsDir);
    EXPECT_EQ(std::string(g_strSystemDir), c.systemDir);
    // Only the directory part is compared; the name of the help file is left open.
    EXPECT_EQ(std::string(theApp.m_pszHelpFilePath).substr(0, std::string(c.programDir).size()),
              c.programDir);
}

const DirCase kDirCases[] = {
    {"Default", "C:\\KETTRIX\\KETTSCAN.EXE", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "C:\\KETTRIX\\",
     "C:\\WINDOWS\\", "C:\\WINDOWS\\SYSTEM\\"},
    {"WindowsInTheRoot", "C:\\TOOLS\\PROG.EXE", "C:\\", "C:\\SYSTEM", "C:\\TOOLS\\", "C:\\",
     "C:\\SYSTEM\\"},
};
INSTANTIATE_TEST_SUITE_P(Machines, StartupDirsTest, ::testing::ValuesIn(kDirCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, AnExistingSaveBecomesTheCurrentDirectorySilently) {
    m_answers = {IDNO};
    theApp.InitPaths();
    EXPECT_EQ(CurrentDir(), "C:\\KETTRIX\\SAVE");
    // Only the offer of a new list, as HYPERLINK.HYP is missing; the answer No leaves it empty.
    EXPECT_THAT(SeenSince(), ElementsAre(QuestionBeep(), Box(IDS_LISTMISSING, kQuestion)));
    ASSERT_NE(g_pHyperLinks, nullptr);
    EXPECT_EQ(g_pHyperLinks->m_arRecords.GetSize(), 0);
    EXPECT_EQ(g_bAbort, 0);
    EXPECT_NE(g_fontNormal.GetSafeHandle(), nullptr);
}

TEST_F(StartupTest, AMissingSaveIsCreatedAndTheCurrentDirectoryStays) {
    std::filesystem::remove_all(m_machine.Host('C', "KETTRIX/SAVE"));
    // Remembered because a SAVE that had to be created is not entered, unlike one that was already
    // there.
    const std::string before = CurrentDir();
    m_answers = {IDNO};
    theApp.InitPaths();
    EXPECT_TRUE(std::filesystem::is_directory(m_machine.Host('C', "KETTRIX/SAVE")));
    EXPECT_EQ(CurrentDir(), before);
    EXPECT_THAT(SeenSince(), ElementsAre(QuestionBeep(), Box(IDS_LISTMISSING, kQuestion)));
}

TEST_F(StartupTest, ASaveThatCanNeitherBeEnteredNorCreatedIsReportedAndStartUpGoesOn) {
    std::filesystem::remove_all(m_machine.Host('C', "KETTRIX/SAVE"));
    // A plain file of that name blocks both ways: it cannot be entered as a directory, and no
    // directory can be created over it.
    m_machine.WriteFile('C', "KETTRIX/SAVE", "a file in the way");
    // Answers are given in the order of the boxes: OK to the error, then No to the new list.
    m_answers = {IDOK, IDNO};
    theApp.InitPaths();
    EXPECT_THAT(SeenSince(),
                ElementsAre(StopBeep(),
                            Box(IDS_CREATEPATHFAILED, MB_OK | MB_ICONSTOP, "C:\\KETTRIX\\SAVE"),
                            QuestionBeep(), Box(IDS_LISTMISSING, kQuestion)));
    // The path is set even though no such directory exists.
    EXPECT_EQ(std::string(g_strSaveDir), "C:\\KETTRIX\\SAVE\\");
    EXPECT_NE(g_pHyperLinks, nullptr);
    EXPECT_THAT(Captions(), ElementsAre("Kettrix v1.0", "Kettrix v1.0"));
}

TEST_F(StartupTest, ASavedListIsLoadedWithoutAQuestion) {
    WriteModule("APPS/APP.EXE", "APP", "App", {});
    // Leaves a saved list behind for InitPaths to load; no answer is prepared, since no question
    // may come.
    RebuildList();
    theApp.InitPaths();
    EXPECT_THAT(SeenSince(), IsEmpty());
    ASSERT_NE(g_pHyperLinks, nullptr);
    EXPECT_EQ(std::string(g_pHyperLinks->GetPath(0)), "C:\\APPS\\APP.EXE");
}

TEST_F(StartupTest, ARunningInstanceIsRestoredAndThisOneEndsWithoutDoingAnything) {
    CMainDialog first;
    ASSERT_TRUE(first.Create(IDD_MAIN));
    // The about box is owned by the main dialog, which makes it the last active popup: the window
    // a second start has to bring back along with its minimised owner.
    CAboutDialog about;
    ASSERT_TRUE(about.Create(IDD_ABOUT, &first));
    ShowWindow(first.m_hWnd, SW_MINIMIZE);
    EXPECT_EQ(GetLastActivePopup(first.m_hWnd), about.m_hWnd);
    std::filesystem::remove_all(m_machine.Host('C', "KETTRIX/SAVE"));
    // Cleared so that a list made by InitInstance would show up in the check below.
    g_pHyperLinks = nullptr;

    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_FALSE(IsIconic(first.m_hWnd));
    EXPECT_TRUE(IsWindowVisible(about.m_hWnd));
    // No paths, no SAVE, no list, no message.
    EXPECT_FALSE(std::filesystem::exists(m_machine.Host('C', "KETTRIX/SAVE")));
    EXPECT_EQ(g_pHyperLinks, nullptr);
    EXPECT_THAT(SeenSince(), IsEmpty());
    // The owned window goes before its owner.
    about.DestroyWindow();
    first.DestroyWindow();
}

TEST_F(StartupTest, TheWholeLifeBuildsOnYesShowsTheModulesAndSavesNothingAtTheEnd) {
    WriteModule("WINDOWS/SYSTEM/LIB.DLL", "LIB", "Library", {});
    WriteModule("APPS/APP.EXE", "APP", "App", {"LIB"});
    g_pHyperLinks = nullptr;
    m_answers = {IDYES};
    std::vector<std::string> shown;
    std::string saved;
    // InitInstance does not return while the main dialog is open, so the test looks at the dialog
    // from the idle callback and ends it there with a click on OK.
    kettrix::headless::SetIdle([&] {
        const HWND hMain = FindWindow(nullptr, "Kettrix v1.0");
        // The window can only be inspected once the global pointer refers to the same window that
        // was found by its title.
        if (hMain && g_pMainDialog && hMain == g_pMainDialog->m_hWnd) {
            shown = Entries(GetDlgItem(hMain, IDC_FILES));
            // Taken while the program still runs; the comparison at the end shows that closing
            // leaves the file as it was.
            saved = HostBytes("C:\\KETTRIX\\HYPERLINK.HYP");
            kettrix::headless::Click(GetDlgItem(hMain, IDOK));
        }
    });
    // FALSE is also the result of a complete run: the dialog has already been closed, so no main
    // message loop is to follow.
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_THAT(shown, ElementsAre("C:\\APPS\\APP.EXE", "C:\\WINDOWS\\SYSTEM\\LIB.DLL"));
    EXPECT_EQ(g_pHyperLinks, nullptr);
    EXPECT_EQ(g_pMainDialog, nullptr);
    MSG msg;
    // Takes the quit message out of the queue, where it would end the next message loop run on
    // this thread, and gives access to the exit code.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(HostBytes("C:\\KETTRIX\\HYPERLINK.HYP"), saved);
}

} // namespace
