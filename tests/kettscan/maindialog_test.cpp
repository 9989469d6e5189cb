// The main window: what its three lists show, the refill after every change, the menu commands
// through the application object, the minimised drawing.
#include <algorithm>

#include "app/extenttracker.h"
#include "app/kettrixapp.h"
#include "app/maindialog.h"
#include "res/resource.h"
#include "tests/kettscan/kettscan_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the main window by filling it from a small net of modules and reading its three list
// boxes back. The constructor builds the list but leaves the window closed; a test calls Open when
// the list is as it wants it, because creating the dialog fills the boxes. Select, the menu
// commands and key presses then go through the same message handling as real input, and Entries
// and Selected show the result. The expected links follow from the imports: LIB is used by ZED and
// ALPHA, ALPHA and PEER use each other, and LONE has no links.
class MainDialogTest : public KettscanTest {
protected:
    MainDialogTest() {
        // Two users of a library, a library and a program that use each other, a loner.
        WriteModule("WINDOWS/SYSTEM/LIB.DLL", "LIB", "Library", {"KERNEL"});
        WriteModule("APPS/ZED.EXE", "ZED", "Zed", {"LIB"});
        WriteModule("APPS/ALPHA.DLL", "ALPHA", "Alpha", {"LIB", "PEER"});
        WriteModule("APPS/PEER.DLL", "PEER", "Peer", {"ALPHA"});
        WriteModule("APPS/LONE.EXE", "LONE", "Lone", {});
        RebuildList();
    }
    ~MainDialogTest() override { m_main.DestroyWindow(); }

    void Open() {
        ASSERT_TRUE(m_main.Create(IDD_MAIN));
        g_pMainDialog = &m_main;
    }
    HWND List(int nID) const { return GetDlgItem(m_main.m_hWnd, nID); }
    int Selected() const {
        return static_cast<int>(SendMessage(List(IDC_FILES), LB_GETCURSEL, 0, 0));
    }
    void Select(const std::string& path) {
        const auto entries = Entries(List(IDC_FILES));
        // A path that is not listed gives an index equal to the number of entries, which the
        // assertion below rejects before anything is clicked.
        const auto at = std::find(entries.begin(), entries.end(), path) - entries.begin();
        ASSERT_LT(at, static_cast<long>(entries.size()));
        kettrix::headless::SelectItem(List(IDC_FILES), static_cast<int>(at));
        Pump();
    }

    CMainDialog m_main;
};

TEST_F(MainDialogTest, ListsEveryModuleSortedWithTheFirstSelectedAndItsLinks) {
    Open();
    EXPECT_THAT(Entries(List(IDC_FILES)),
                ElementsAre("C:\\APPS\\ALPHA.DLL", "C:\\APPS\\LONE.EXE", "C:\\APPS\\PEER.DLL",
                            "C:\\APPS\\ZED.EXE", "C:\\WINDOWS\\SYSTEM\\LIB.DLL"));
    EXPECT_EQ(Selected(), 0);
    // Two modules that use each other: the other one stands in both lower lists.
    EXPECT_THAT(Entries(List(IDC_USEDBY)), ElementsAre("C:\\APPS\\PEER.DLL"));
    EXPECT_THAT(Entries(List(IDC_USES)),
                ElementsAre("C:\\APPS\\PEER.DLL", "C:\\WINDOWS\\SYSTEM\\LIB.DLL"));
    // The item data is the record's position.
    const int r = static_cast<int>(SendMessage(List(IDC_FILES), LB_GETITEMDATA, 0, 0));
    EXPECT_EQ(std::string(m_list.GetPath(r)), "C:\\APPS\\ALPHA.DLL");
}

// The widths table of a list box's extent tracker, and its extent.
std::pair<std::vector<WORD>, LRESULT> TrackerOf(HWND hList) {
    // The table hangs on the list box as a property and lies in local memory. Its first word is a
    // count, followed by one more word and then that many widths, hence 2 + words[0] words: nine
    // entries make eleven.
    const HLOCAL hTable = GetProp(hList, "XTList");
    const auto* words = static_cast<const WORD*>(LocalLock(hTable));
    // Copied before the unlock, since the pointer holds only while the block is locked.
    std::vector<WORD> table(words, words + 2 + words[0]);
    LocalUnlock(hTable);
    return {table, SendMessage(hList, LB_GETHORIZONTALEXTENT, 0, 0)};
}

TEST_F(MainDialogTest, FillSortsAsTheListBoxDoesWithEqualPathsInRecordOrder) {
    // Records as a list file may hold them: out of order, equal but for case, a free slot.
    for (const char* pszPath : {"C:\\b.dll", "C:\\A.DLL", "C:\\a.dll", "", "C:\\B.DLL"}) {
        auto* pRecord = new CHyperLinkData;
        pRecord->m_strPath = pszPath;
        pRecord->m_byStatus = *pszPath ? 1 : 2;
        m_list.m_arRecords.Add(pRecord);
    }
    Open();
    const HWND hFiles = List(IDC_FILES);
    EXPECT_THAT(Entries(hFiles),
                ElementsAre("C:\\A.DLL", "C:\\a.dll", "C:\\APPS\\ALPHA.DLL", "C:\\APPS\\LONE.EXE",
                            "C:\\APPS\\PEER.DLL", "C:\\APPS\\ZED.EXE", "C:\\b.dll", "C:\\B.DLL",
                            "C:\\WINDOWS\\SYSTEM\\LIB.DLL"));
    const auto data = [&](int n) { return SendMessage(hFiles, LB_GETITEMDATA, n, 0); };
    // Paths that differ only in case keep their record order: A.DLL (6) comes before a.dll (7),
    // and b.dll (5) before B.DLL (9), although other records lie between them.
    EXPECT_EQ(data(0), 6);
    EXPECT_EQ(data(1), 7);
    EXPECT_EQ(data(6), 5);
    EXPECT_EQ(data(7), 9);
    // The same widths and extent as adding the paths one by one in record order.
    const auto filled = TrackerOf(hFiles);
    // Starts a new table, and the extent is set back to 0, so that the second result comes from
    // the single additions alone and can be compared with the filled one.
    ASSERT_TRUE(AttachExtentTracker(hFiles));
    SendMessage(hFiles, LB_SETHORIZONTALEXTENT, 0, 0);
    for (int i = 0; i <= m_list.GetLastIndex(); ++i) {
        if (!m_list.GetPath(i).IsEmpty()) {
            AddItemWidth(hFiles, m_list.GetPath(i));
        }
    }
    EXPECT_EQ(filled, TrackerOf(hFiles));
    // Five modules and four of the added records; the free slot has no width.
    EXPECT_EQ(filled.first[0], 9u);
}

TEST_F(MainDialogTest, SelectingAFileFillsTheLowerListsAfresh) {
    Open();
    Select("C:\\WINDOWS\\SYSTEM\\LIB.DLL");
    EXPECT_THAT(Entries(List(IDC_USEDBY)), ElementsAre("C:\\APPS\\ALPHA.DLL", "C:\\APPS\\ZED.EXE"));
    EXPECT_THAT(Entries(List(IDC_USES)), IsEmpty());
    // LONE.EXE has neither users nor imports, so this shows that both lower lists are cleared and
    // keep nothing of the previous selection.
    Select("C:\\APPS\\LONE.EXE");
    EXPECT_THAT(Entries(List(IDC_USEDBY)), IsEmpty());
    EXPECT_THAT(Entries(List(IDC_USES)), IsEmpty());
}

TEST_F(MainDialogTest, AnEmptyListSelectsNothingAndLeavesTheLowerListsAlone) {
    // Emptied before Open, because the boxes are filled when the dialog is created.
    m_list.Empty();
    Open();
    EXPECT_THAT(Entries(List(IDC_FILES)), IsEmpty());
    EXPECT_EQ(Selected(), LB_ERR);
    kettrix::headless::Click(GetDlgItem(m_main.m_hWnd, IDC_DELETE));
    Pump();
    EXPECT_THAT(SeenSince(), IsEmpty()); // "Löschen" on an empty list does nothing
}

TEST_F(MainDialogTest, RebuildAndUpdateFromTheMenuRefillAndSelectTheFirstEntry) {
    Open();
    for (const UINT command : {ID_REBUILD_LINKS, ID_UPDATE_LINKS}) {
        // Selecting the last of the APPS entries first makes sure that the index 0 found below
        // comes from the refill.
        Select("C:\\APPS\\ZED.EXE");
        // C:\AAA sorts before every other path, so the new module has to become the first entry,
        // and its import of LIB shows that links were made for it.
        WriteModule("AAA/NEW.EXE", "NEW", "New", {"LIB"});
        ASSERT_TRUE(kettrix::headless::ChooseMenu(m_main.m_hWnd, command));
        Pump();
        EXPECT_EQ(Entries(List(IDC_FILES)).front(), "C:\\AAA\\NEW.EXE");
        EXPECT_EQ(Selected(), 0);
        EXPECT_THAT(Entries(List(IDC_USES)), ElementsAre("C:\\WINDOWS\\SYSTEM\\LIB.DLL"));
        // The window must accept input again once the run and its progress display are over.
        EXPECT_TRUE(IsWindowEnabled(m_main.m_hWnd));
        m_machine.WriteFile('C', "AAA/NEW.EXE", "");
        std::filesystem::remove(m_machine.Host('C', "AAA/NEW.EXE"));
    }
    EXPECT_THAT(SeenSince(), IsEmpty()); // neither run asks before it starts
}

TEST_F(MainDialogTest, ExitFromTheMenuEndsTheModalRunWithOne) {
    // A dialog of its own, as DoModal creates the window itself; m_main stays without one in this
    // test.
    CMainDialog main;
    g_pMainDialog = &main;
    // DoModal returns only when the dialog ends, so the menu command has to come from the idle
    // handler while it waits.
    kettrix::headless::SetIdle(
        [] { kettrix::headless::ChooseMenu(FindWindow(nullptr, "Kettrix v1.0"), ID_FILE_EXIT); });
    EXPECT_EQ(main.DoModal(), 1);
}

TEST_F(MainDialogTest, F1OpensTheHelpFileBesideTheProgram) {
    Open();
    // The key goes to a list box inside the dialog, not to the dialog itself; Pump lets the
    // application see it before it is dispatched.
    kettrix::headless::PressKey(List(IDC_FILES), VK_F1);
    Pump();
    const auto& events = kettrix::headless::Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, kettrix::headless::Event::Kind::Help);
    EXPECT_EQ(events.back().text, "C:\\KETTRIX\\KETTSCAN.HLP");
}

TEST_F(MainDialogTest, MinimisedItDrawsItsIconCentredAndDragsIt) {
    Open();
    const HICON hDrag = reinterpret_cast<HICON>(SendMessage(m_main.m_hWnd, WM_QUERYDRAGICON, 0, 0));
    EXPECT_NE(hDrag, nullptr);
    ShowWindow(m_main.m_hWnd, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(m_main.m_hWnd));
    kettrix::headless::ClearEvents();
    SendMessage(m_main.m_hWnd, WM_PAINT, 0, 0); // the headless window system never paints
    EXPECT_EQ(SendMessage(m_main.m_hWnd, WM_ERASEBKGND, 0, 0), TRUE);
    RECT client;
    GetClientRect(m_main.m_hWnd, &client);
    // Without this flag the test would also pass if no icon had been drawn, since the checks sit
    // inside the loop.
    bool bIcon = false;
    for (const auto& drawing : kettrix::headless::Drawings()) {
        if (drawing.window == m_main.m_hWnd && drawing.width == GetSystemMetrics(SM_CXICON)) {
            bIcon = true;
            // Half of the space left beside the icon: a client area 100 wide and an icon of 32
            // would give 34.
            EXPECT_EQ(drawing.x, (client.right - GetSystemMetrics(SM_CXICON)) >> 1);
            EXPECT_EQ(drawing.y, (client.bottom - GetSystemMetrics(SM_CYICON)) >> 1);
        }
    }
    EXPECT_TRUE(bIcon);
}

} // namespace
