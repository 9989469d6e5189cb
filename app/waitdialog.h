// CWaitDialog: the modeless progress dialog "Bitte warten..." (template 106) with its phase and
// detail lines, three note lines and "Abbruch"; it belongs to its window and deletes itself.
#pragma once

#include "platform/afx/afxwin.h"

class CWaitDialog : public CDialog {
public:
    explicit CWaitDialog(CWnd* pParent = nullptr);

    CStatic m_ctlNote3;  // 1008
    CStatic m_ctlNote2;  // 1007
    CStatic m_ctlNote1;  // 1006
    CStatic m_ctlDetail; // 1004
    CStatic m_ctlPhase;  // 1003
    CString m_strPhase;
    CString m_strDetail;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    void OnAbort();

    DECLARE_MESSAGE_MAP()
};
