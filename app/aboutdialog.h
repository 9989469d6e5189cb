// CAboutDialog: the About box (template 107) with the product, the maker's notice lines and the
// picture, bitmap 1016 stretched over control 1016.
#pragma once

#include "platform/afx/afxwin.h"

class CAboutDialog : public CDialog {
public:
    explicit CAboutDialog(CWnd* pParent = nullptr);
    ~CAboutDialog() override;

    CStatic m_ctlPicture; // 1016: the place and size of the picture
    CDC m_dcPicture;      // holds the bitmap while the dialog is open
    CBitmap m_bmpPicture;
    HBITMAP m_hOldBitmap = nullptr;
    BITMAP m_bmInfo{};
    short m_xPicture = 0;
    short m_yPicture = 0;
    short m_cxPicture = 0;
    short m_cyPicture = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnPaint();
    void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
