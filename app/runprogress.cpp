// The progress dialog of a run and the main window around it.
#include "app/runprogress.h"

#include "app/globals.h"
#include "app/maindialog.h"
#include "app/pump.h"
#include "res/resource.h"

// Shows one engine run in a modeless dialog while the main window is disabled. BeginRun creates
// the dialog, the Show methods write into its lines through ShowLine, and EndRun destroys it and
// enables the main window again. While m_pDlg is null these methods write nothing, so a run also
// works without a visible dialog. Cancelling passes through the global g_bAbort, which the
// dialog's button sets and CancelRequested reads.
CWaitDialogHost::CWaitDialogHost() {
    m_dirs.strProgramDir = g_strProgramDir;
    m_dirs.strSystemDir = g_strSystemDir;
    m_dirs.strWindowsDir = g_strWindowsDir;
}

// A host that goes out of scope with its dialog still open ends the run itself; after an explicit
// EndRun the pointer is null and nothing happens twice.
CWaitDialogHost::~CWaitDialogHost() {
    if (m_pDlg) {
        EndRun();
    }
}

void CWaitDialogHost::BeginRun() {
    m_pDlg = new CWaitDialog;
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

void CWaitDialogHost::ShowPhase(UINT nStringID) {
    if (m_pDlg) {
        AfxLoadString(nStringID, m_pDlg->m_strPhase);
        ShowLine(IDC_PHASE, m_pDlg->m_strPhase);
    }
}

void CWaitDialogHost::ShowDetail(LPCSTR pszText) {
    ShowLine(IDC_DETAIL, pszText);
}

void CWaitDialogHost::ShowDetailString(UINT nStringID) {
    if (m_pDlg) {
        AfxLoadString(nStringID, m_pDlg->m_strDetail);
        ShowLine(IDC_DETAIL, m_pDlg->m_strDetail);
    }
}

void CWaitDialogHost::ShowCounterHeading() {
    CString strHeading;
    AfxLoadString(IDS_CHANGESFOUND, strHeading);
    ShowLine(IDC_NOTE1, strHeading);
}

void CWaitDialogHost::ShowCounter(RunCounter counter, int nCount) {
    const BOOL bNew = counter == RunCounter::NewFiles;
    CString strLine;
    AfxLoadString(bNew ? IDS_NEWFILES : IDS_DELETEDFILES, strLine);
    CString strCount;
    strCount.Format("%d", nCount);
    ShowLine(bNew ? IDC_NOTE2 : IDC_NOTE3, strLine + strCount);
}

void CWaitDialogHost::Pump() {
    PumpMessages();
}

BOOL CWaitDialogHost::CancelRequested() const {
    return g_bAbort != 0;
}

void CWaitDialogHost::ClearCancel() {
    g_bAbort = 0;
}

void CWaitDialogHost::Message(UINT nStringID, UINT nType, LPCSTR pszArgument) {
    // The mask leaves only the icon bits, which select the sound: MB_OK | MB_ICONSTOP beeps as
    // MB_ICONSTOP.
    MessageBeep(nType & MB_ICONMASK);
    if (!pszArgument) {
        AfxMessageBox(nStringID, nType);
        return;
    }
    CString strText;
    AfxFormatString1(strText, nStringID, pszArgument);
    AfxMessageBox(strText, nType);
}

void CWaitDialogHost::EndRun() {
    if (m_pDlg) {
        m_pDlg->DestroyWindow(); // deletes the object
        // PostNcDestroy has deleted the object by now, and ShowLine and the destructor both test
        // this pointer.
        m_pDlg = nullptr;
    }
    if (g_pMainDialog) {
        g_pMainDialog->EnableWindow(TRUE);
        g_pMainDialog->BringWindowToTop();
    }
}

void CWaitDialogHost::ShowLine(int nControlID, LPCSTR pszText) {
    if (CWnd* pLine = m_pDlg ? m_pDlg->GetDlgItem(nControlID) : nullptr) {
        pLine->SetWindowText(pszText);
    }
}
