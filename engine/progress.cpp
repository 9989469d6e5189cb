// The progress dialog of a run and the main window around it.
#include "engine/progress.h"

#include "app/globals.h"

CRunProgress::CRunProgress() : m_pDlg(new CWaitDialog) {
    m_pDlg->Create(IDD_WAIT, nullptr);
    ShowLine(IDC_WAIT_DETAIL, " ");
    if (g_pMainDialog) {
        g_pMainDialog->EnableWindow(FALSE);
    }
}

CRunProgress::~CRunProgress() {
    Close();
}

void CRunProgress::ShowPhase(UINT nStringID) {
    m_pDlg->m_strPhase.LoadString(nStringID);
    ShowLine(IDC_WAIT_PHASE, m_pDlg->m_strPhase);
}

void CRunProgress::ShowDetail(UINT nStringID) {
    m_pDlg->m_strDetail.LoadString(nStringID);
    ShowLine(IDC_WAIT_DETAIL, m_pDlg->m_strDetail);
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
        pDlg->GetDlgItem(IDC_WAIT_DETAIL)->SetWindowText(pszText);
    }
}
