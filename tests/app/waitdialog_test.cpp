// The progress dialog: its lines, "Abbruch" through the pump, and its own end.
#include "app/waitdialog.h"

#include "app/globals.h"
#include "app/pump.h"
#include "res/resource.h"
#include "tests/app/app_test.h"

namespace {

// Creates a progress dialog for each test and checks its first appearance, its abort button and
// its end. SetUp clears the global abort flag and creates the global font before the dialog, which
// is expected to use that font as soon as it is open. The dialog is allocated with new and deletes
// itself with its window, so a test ends with DestroyWindow, never delete, and must not use wait
// afterwards.
class WaitDialogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_bAbort = 0;
        g_fontNormal.CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                                CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                "MS Sans Serif");
        wait = new CWaitDialog;
        ASSERT_TRUE(wait->Create(IDD_WAIT, AfxGetMainWnd()));
    }
    void TearDown() override {
        // The font is global; deleting it lets the next SetUp create it again.
        g_fontNormal.DeleteObject();
        AppTest::TearDown();
    }
    static std::string Text(HWND hwnd) {
        char text[128];
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }
    CWaitDialog* wait = nullptr;
};

TEST_F(WaitDialogTest, OpensCentredUnownedWithEmptyLinesAndTheNormalFontOnFourLines) {
    const HWND hwnd = FindWindow(nullptr, "Bitte warten...");
    ASSERT_EQ(hwnd, wait->m_hWnd);
    // For a popup window GetParent returns the owner, so null means there is none.
    EXPECT_EQ(GetParent(hwnd), nullptr);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    // The sum of both edges is twice the centre, so the centre lies at 400: a window from 250 to
    // 550 would pass.
    EXPECT_EQ(rect.left + rect.right, 800);
    EXPECT_EQ(Text(GetDlgItem(hwnd, IDC_PHASE)), "");
    EXPECT_EQ(Text(GetDlgItem(hwnd, IDC_DETAIL)), "");
    EXPECT_EQ(Text(GetDlgItem(hwnd, IDC_NOTE2)),
              "Der Gesamtaufbau der Liste ist aber nur einmal n\xF6tig, sp\xE4ter");
    const HFONT normal = g_fontNormal;
    for (const int id : {IDC_NOTE1, IDC_NOTE2, IDC_NOTE3, IDC_DETAIL}) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(GetDlgItem(hwnd, id), WM_GETFONT, 0, 0)),
                  normal)
            << id;
    }
    EXPECT_NE(reinterpret_cast<HFONT>(SendMessage(GetDlgItem(hwnd, IDC_PHASE), WM_GETFONT, 0, 0)),
              normal);
    wait->m_ctlPhase.SetWindowText("Dateien werden eingelesen...");
    EXPECT_EQ(Text(GetDlgItem(hwnd, IDC_PHASE)), "Dateien werden eingelesen...");
    wait->DestroyWindow();
}

TEST_F(WaitDialogTest, AbbruchClickedDuringAPumpSetsTheFlagOnlyAndTwiceStaysOne) {
    const HWND button = GetDlgItem(wait->m_hWnd, IDC_ABORT);
    kettrix::headless::Click(button);
    EXPECT_EQ(g_bAbort, 0); // nothing happens until the engine pumps
    PumpMessages();
    EXPECT_EQ(g_bAbort, 1);
    // A second click must leave the flag at 1, so it is set and not counted.
    kettrix::headless::Click(button);
    PumpMessages();
    EXPECT_EQ(g_bAbort, 1);
    // The click neither disables the button nor closes the window.
    EXPECT_TRUE(IsWindowEnabled(button));
    EXPECT_TRUE(IsWindowVisible(wait->m_hWnd));
    wait->DestroyWindow();
}

TEST_F(WaitDialogTest, DestroyingTheWindowDeletesTheObject) {
    // The handle is copied first, because wait points to a deleted object after the next line.
    const HWND hwnd = wait->m_hWnd;
    EXPECT_TRUE(wait->DestroyWindow()); // leak checkers see the object go here
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

} // namespace
