// The progress dialog of a run and the main window around it.
#include "engine/progress.h"

#include "app/mainwindow.h"

CRunProgress::CRunProgress() : m_pDlg(new CWaitDialog) {
    m_pDlg->Create(IDD_WAIT, AfxGetMainWnd());
    ShowLine(IDC_DETAIL, " ");
    if (g_pMainDialog) {
        g_pMainDialog->EnableWindow(FALSE);
    }
}

CRunProgress::~CRunProgress() {
    Close();
}

void CRunProgress::ShowPhase(UINT nStringID) {
    AfxLoadString(nStringID, m_pDlg->m_strPhase);
    ShowLine(IDC_PHASE, m_pDlg->m_strPhase);
}

void CRunProgress::ShowDetail(UINT nStringID) {
    AfxLoadString(nStringID, m_pDlg->m_strDetail);
    ShowLine(IDC_DETAIL, m_pDlg->m_strDetail);
}

void CRunProgress::ShowLine(int nControlID, LPCSTR pszText) {
    if (m_pDlg) {
        m_pDlg->GetDlgItem(nControlID)->SetWindowText(pszText);
    }
}

void CRunProgress::Close() {
    if (!m_pDlg) {
        return;
    }
    m_pDlg->DestroyWindow();
    m_pDlg = nullptr;
    if (g_pMainDialog) {
        g_pMainDialog->EnableWindow(TRUE);
        g_pMainDialog->BringWindowToTop();
    }
}

void ShowDetailLine(CWaitDialog* pDlg, LPCSTR pszText) {
    if (pDlg) {
        pDlg->GetDlgItem(IDC_DETAIL)->SetWindowText(pszText);
    }
}
