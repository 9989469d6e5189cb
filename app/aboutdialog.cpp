// The About box: the picture is prepared once per opening and copied on every paint.
#include "app/aboutdialog.h"

#include "res/resource.h"

BEGIN_MESSAGE_MAP(CAboutDialog, CDialog)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CAboutDialog::CAboutDialog(CWnd* pParent) : CDialog(IDD_ABOUT, pParent) {
}

CAboutDialog::~CAboutDialog() = default;

void CAboutDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICTURE, m_ctlPicture);
}

BOOL CAboutDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_bmpPicture.LoadBitmap(IDB_FEGRIX);
    m_bmpPicture.GetObject(sizeof m_bmInfo, &m_bmInfo);

    CRect rect;
    m_ctlPicture.GetClientRect(rect);
    m_cxPicture = static_cast<short>(rect.right);
    m_cyPicture = static_cast<short>(rect.bottom);
    m_ctlPicture.ClientToScreen(rect);
    ScreenToClient(rect);
    m_xPicture = static_cast<short>(rect.left);
    m_yPicture = static_cast<short>(rect.top);

    CClientDC dcClient(this);
    m_dcPicture.CreateCompatibleDC(&dcClient);
    CBitmap* pOld = m_dcPicture.SelectObject(&m_bmpPicture);
    m_hOldBitmap = pOld ? static_cast<HBITMAP>(*pOld) : nullptr;
    return TRUE;
}

void CAboutDialog::OnPaint() {
    CPaintDC dc(this);
    // One column and one row short of the bitmap: its last column and row stay unshown.
    dc.StretchBlt(m_xPicture, m_yPicture, m_cxPicture, m_cyPicture, &m_dcPicture, 0, 0,
                  m_bmInfo.bmWidth - 1, m_bmInfo.bmHeight - 1, SRCCOPY);
}

void CAboutDialog::OnDestroy() {
    Default();
    if (m_hOldBitmap) {
        ::SelectObject(m_dcPicture, m_hOldBitmap);
    }
    m_bmpPicture.DeleteObject();
}
