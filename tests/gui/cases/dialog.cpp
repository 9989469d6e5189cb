// gui_dialog <121|106|104|107>: one of the program's dialog templates, filled as the program fills
// it, shown until the test ends it after its screenshot.
#include <cstdio>
#include <cstdlib>

#include "app/waitdialog.h"
#include "res/resource.h"
#include "tests/gui/cases/gui_case.h"

namespace {

using gui_case::Ready;
using gui_case::RunUntil;

// The About box's picture, drawn as the program draws it: bitmap 1016 stretched over 1016.
class CShownAboutDialog : public CDialog {
public:
    CShownAboutDialog() : CDialog(IDD_ABOUT) {}

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CenterWindow();
        m_bmpPicture.LoadBitmap(IDB_FEGRIX);
        m_bmpPicture.GetObject(sizeof m_bmInfo, &m_bmInfo);
        CWnd* picture = GetDlgItem(IDC_PICTURE);
        CRect rect;
        picture->GetClientRect(rect);
        m_cx = rect.right, m_cy = rect.bottom;
        picture->ClientToScreen(rect);
        ScreenToClient(rect);
        m_x = rect.left, m_y = rect.top;
        CClientDC dc(this);
        m_dcPicture.CreateCompatibleDC(&dc);
        m_dcPicture.SelectObject(&m_bmpPicture);
        return TRUE;
    }
    void OnPaint() {
        CPaintDC dc(this);
        dc.StretchBlt(m_x, m_y, m_cx, m_cy, &m_dcPicture, 0, 0, m_bmInfo.bmWidth - 1,
                      m_bmInfo.bmHeight - 1, SRCCOPY);
    }
    CDC m_dcPicture;
    CBitmap m_bmpPicture;
    BITMAP m_bmInfo{};
    int m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShownAboutDialog, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

// "Datei Informationen" with the longest description, the others as their templates are.
class CShownDialog : public CDialog {
public:
    explicit CShownDialog(UINT id) : CDialog(id) {}

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CenterWindow();
        if (m_nIDHelp == IDD_FILEINFO) {
            for (const int id : {IDC_MODULENAME, IDC_DESCRIPTION}) {
                GetDlgItem(id)->SetFont(&g_fontNormal);
            }
            GetDlgItem(IDC_MODULENAME)->SetWindowText("COMMDLG");
            GetDlgItem(IDC_DESCRIPTION)->SetWindowText(gui_case::kLongDescription);
        }
        return TRUE;
    }
};

// The progress dialog is modeless, as the program opens it.
void ShowWaitDialog() {
    auto* wait = new CWaitDialog;
    wait->Create(IDD_WAIT);
    wait->m_ctlPhase.SetWindowText("Dateien werden eingelesen...");
    wait->m_ctlDetail.SetWindowText("C:\\WINDOWS\\SYSTEM\\");
    Ready(wait->m_hWnd, IDC_ABORT);
    RunUntil(20, [] { return false; });
    wait->DestroyWindow();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_dialog <dialog id>\n");
        return 2;
    }
    gui_case::StartWithDialogFont();
    const int id = std::atoi(argv[1]);
    if (id == IDD_WAIT) {
        ShowWaitDialog();
        return 0;
    }
    gui_case::CShownMainDialog main;
    CShownAboutDialog about;
    CShownDialog other(static_cast<UINT>(id));
    CDialog* dialog = id == IDD_MAIN    ? static_cast<CDialog*>(&main)
                      : id == IDD_ABOUT ? static_cast<CDialog*>(&about)
                                        : static_cast<CDialog*>(&other);
    dialog->Create(static_cast<UINT>(id));
    Ready(dialog->m_hWnd, 1);
    RunUntil(20, [] { return false; }); // the test ends it after its screenshot
    dialog->DestroyWindow();
    return 0;
}
