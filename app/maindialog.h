// CMainDialog: the main window (template 121): every module of the HyperLink list and, for the
// selected one, its users and what it uses; "Löschen", the double clicks, the About box.
#pragma once

#include "platform/afx/afxwin.h"

class CMainDialog : public CDialog {
public:
    explicit CMainDialog(CWnd* pParent = nullptr);
    ~CMainDialog() override;

    // Refills the file list from the HyperLink list, selects its first entry and fills the two
    // lower lists for it.
    void FillFileList();

    CStatic m_ctlNotice2; // 1002
    CStatic m_ctlNotice1; // 1001
    CListBox m_lbUses;    // 1084 "Benutzt selbst:"
    CListBox m_lbUsedBy;  // 1083 "Wird benutzt von:"
    CListBox m_lbFiles;   // 1012 "Datei:"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSelChangeFiles();
    void OnDblClkFiles();
    void OnDelete();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    HICON OnQueryDragIcon();
    void OnInformation();
    void OnDblClkUsedBy();
    void OnDblClkUses();
    void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
