// The progress dialog of a run and the main window around it.
#include "engine/progress.h"

#include "app/mainwindow.h"
#include "linkdb/hyperlinklist.h"

// Shows the wait dialog of a run and keeps the main window disabled meanwhile, even when the
// dialog could not be created. Texts for the phase and detail lines are dropped when there is no
// dialog. Close ends both states, whether called early or by the destructor, and DiscardRun uses
// it while giving up a run.
CRunProgress::CRunProgress() : m_pDlg(new CWaitDialog) {
    // Without its window the run goes on unseen; the object is ours to delete then.
    if (!m_pDlg->Create(IDD_WAIT, AfxGetMainWnd())) {
        delete m_pDlg;
        m_pDlg = nullptr;
    }
    ShowLine(IDC_DETAIL, " ");
    if (g_pMainDialog) {
        g_pMainDialog->EnableWindow(FALSE);
    }
}

CRunProgress::~CRunProgress() {
    Close();
}

void CRunProgress::ShowPhase(UINT nStringID) {
    if (m_pDlg) {
        AfxLoadString(nStringID, m_pDlg->m_strPhase);
        ShowLine(IDC_PHASE, m_pDlg->m_strPhase);
    }
}

void CRunProgress::ShowDetail(UINT nStringID) {
    if (m_pDlg) {
        AfxLoadString(nStringID, m_pDlg->m_strDetail);
        ShowLine(IDC_DETAIL, m_pDlg->m_strDetail);
    }
}

void CRunProgress::ShowLine(int nControlID, LPCSTR pszText) {
    if (CWnd* pLine = m_pDlg ? m_pDlg->GetDlgItem(nControlID) : nullptr) {
        pLine->SetWindowText(pszText);
    }
}

void CRunProgress::Close() {
    // The destructor calls this again after an early Close; the main window must not be enabled
    // and raised a second time.
    if (m_bClosed) {
        return;
    }
    m_bClosed = true;
    if (m_pDlg) {
        m_pDlg->DestroyWindow(); // deletes the object
        m_pDlg = nullptr;
    }
    if (g_pMainDialog) {
        g_pMainDialog->EnableWindow(TRUE);
        g_pMainDialog->BringWindowToTop();
    }
}

void ShowDetailLine(CWaitDialog* pDlg, LPCSTR pszText) {
    if (CWnd* pLine = pDlg ? pDlg->GetDlgItem(IDC_DETAIL) : nullptr) {
        pLine->SetWindowText(pszText);
    }
}

void DiscardRun(CHyperLinkList& list, CRunProgress& progress) {
    list.m_mapRefs.RemoveAll();
    list.Empty();
    // Closed before the stored list is loaded again, so the main window is already enabled during
    // Load.
    progress.Close();
    list.Load();
}
