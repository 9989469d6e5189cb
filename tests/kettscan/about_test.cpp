// The About box: from the menu and from "Informationen", with bitmap 1016 stretched over the
// picture's control, its last column and row left out, and released on every closing.
#include "app/aboutdialog.h"
#include "app/maindialog.h"
#include "res/resource.h"
#include "tests/kettscan/kettscan_fixture.h"

namespace {

class AboutTest : public KettscanTest {
protected:
    AboutTest() {
        EXPECT_TRUE(m_main.Create(IDD_MAIN));
        g_pMainDialog = &m_main;
        kettrix::headless::SetIdle([this] {
            for (const HWND hWnd : kettrix::user::TopLevelWindows()) {
                if (GetDlgItem(hWnd, IDC_PICTURE)) {
                    ++m_nOpened;
                    m_bMainEnabled = IsWindowEnabled(m_main.m_hWnd) != FALSE;
                    kettrix::headless::Click(GetDlgItem(hWnd, IDOK));
                }
            }
        });
    }
    ~AboutTest() override { m_main.DestroyWindow(); }

    CMainDialog m_main;
    int m_nOpened = 0;
    bool m_bMainEnabled = false;
};

TEST_F(AboutTest, OpensFromTheMenuAndFromInformationenTwiceInARow) {
    kettrix::headless::ChooseMenu(m_main.m_hWnd, ID_APP_ABOUT);
    Pump();
    kettrix::headless::Click(GetDlgItem(m_main.m_hWnd, IDC_INFORMATION));
    Pump();
    kettrix::headless::Click(GetDlgItem(m_main.m_hWnd, IDC_INFORMATION));
    Pump();
    EXPECT_EQ(m_nOpened, 3);
    EXPECT_TRUE(m_bMainEnabled);
}

TEST_F(AboutTest, ThePictureIsTheBitmapStretchedOverItsControl) {
    kettrix::headless::SetIdle(nullptr);
    CAboutDialog about;
    ASSERT_TRUE(about.Create(IDD_ABOUT));
    EXPECT_EQ(about.m_bmInfo.bmWidth, 160);
    EXPECT_EQ(about.m_bmInfo.bmHeight, 44);
    RECT control;
    GetWindowRect(GetDlgItem(about.m_hWnd, IDC_PICTURE), &control);
    POINT origin{control.left, control.top};
    ScreenToClient(about.m_hWnd, &origin);
    EXPECT_EQ(about.m_xPicture, origin.x);
    EXPECT_EQ(about.m_yPicture, origin.y);
    EXPECT_EQ(about.m_cxPicture, control.right - control.left);
    EXPECT_EQ(about.m_cyPicture, control.bottom - control.top);

    kettrix::headless::ClearEvents();
    SendMessage(about.m_hWnd, WM_PAINT, 0, 0); // the headless window system never paints
    bool bPicture = false;
    for (const auto& drawing : kettrix::headless::Drawings()) {
        if (drawing.window == about.m_hWnd && drawing.x == about.m_xPicture &&
            drawing.y == about.m_yPicture && drawing.width == about.m_cxPicture &&
            drawing.height == about.m_cyPicture) {
            bPicture = true;
        }
    }
    EXPECT_TRUE(bPicture);
    about.DestroyWindow();
    EXPECT_EQ(about.m_bmpPicture.GetSafeHandle(), nullptr);
}

} // namespace
