// CWaitDialog: lines set up when it opens; "Abbruch" only raises the cancel flag.
#include "app/waitdialog.h"

#include "app/globals.h"
#include "app/pump.h"
#include "res/resource.h"

// Keeps the window side of the progress dialog. A click on the button leaves the window open,
// since OnAbort does not call the base class; whoever created the dialog ends it with
// DestroyWindow. PostNcDestroy then deletes the object, so it must come from new.
BEGIN_MESSAGE_MAP(CWaitDialog, CDialog)
ON_BN_CLICKED(IDC_ABORT, OnAbort)
END_MESSAGE_MAP()

CWaitDialog::CWaitDialog(CWnd* pParent) : CDialog(IDD_WAIT, pParent) {
}

void CWaitDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NOTE3, m_ctlNote3);
    DDX_Control(pDX, IDC_NOTE2, m_ctlNote2);
    DDX_Control(pDX, IDC_NOTE1, m_ctlNote1);
    DDX_Control(pDX, IDC_DETAIL, m_ctlDetail);
    DDX_Control(pDX, IDC_PHASE, m_ctlPhase);
}

void CWaitDialog::PostNcDestroy() {
    delete this;
}

BOOL CWaitDialog::OnInitDialog() {
    // The base call runs DoDataExchange, which binds the m_ctl members; they have no window before
    // it.
    CDialog::OnInitDialog();
    CenterWindow();
    m_ctlNote1.SetFont(&g_fontNormal);
    m_ctlNote2.SetFont(&g_fontNormal);
    m_ctlNote3.SetFont(&g_fontNormal);
    m_ctlDetail.SetFont(&g_fontNormal);
    m_ctlPhase.SetWindowText(m_strPhase);
    m_ctlDetail.SetWindowText(m_strDetail);
    return TRUE;
}

void CWaitDialog::OnAbort() {
    g_bAbort = 1;
}
