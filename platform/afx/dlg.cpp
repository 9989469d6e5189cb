// CDialog: the dialog is bound to its object when it initialises; modal runs nest, and
// commands the dialog does not take go on to its owner and to the application.
#include "platform/afx/dlg.h"

#include "platform/afx/winapp.h"
#include "platform/user/dialogmgr.h"

// Builds windows from dialog templates and ties each to its CDialog. CreateWindowFor hands the
// object over as the creation parameter, and AfxDlgProc gets it back with WM_INITDIALOG and
// subclasses the window. DoModal then runs a loop and destroys the window, while Create returns
// with the dialog still open. Data exchange goes through the virtual DoDataExchange in both
// directions: controls are filled on initialisation and read back on OK.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Data exchange runs again with each UpdateData, so a control bound by an earlier pass must
    // not be subclassed twice.
    if (!rControl.m_hWnd) {
        rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
    }
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {
}

BOOL AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    // Must come before OnInitDialog, whose data exchange looks up the controls through this
    // object's m_hWnd.
    dialog->SubclassWindow(hWnd);
    return dialog->OnInitDialog();
}

HWND CDialog::CreateWindowFor(UINT nIDTemplate, CWnd* pParentWnd, bool visible) {
    const HINSTANCE instance = AfxGetResourceHandle();
    const kettrix::res::DialogTemplate* found =
        kettrix::res::FindDialog(instance, MAKEINTRESOURCE(nIDTemplate));
    if (!found) {
        return nullptr;
    }
    // A copy, so that clearing WS_VISIBLE does not change the template found in the resources,
    // which a later Create may need with its style intact.
    kettrix::res::DialogTemplate tpl = *found;
    if (!visible) {
        tpl.style &= ~WS_VISIBLE;
    }
    CWnd* parent = pParentWnd ? pParentWnd : AfxGetMainWnd();
    return kettrix::user::CreateDialogFromTemplate(instance, tpl, parent ? parent->m_hWnd : nullptr,
                                                   AfxDlgProc, reinterpret_cast<LPARAM>(this));
}

int CDialog::DoModal() {
    const HWND hWnd = CreateWindowFor(m_nIDHelp, m_pParentWnd, false);
    if (!hWnd) {
        return -1;
    }
    CWinApp* app = AfxGetApp();
    const int result = kettrix::user::RunModalLoop(
        hWnd, [app](MSG& msg) { return app && app->PreTranslateMessage(&msg); });
    ::DestroyWindow(hWnd);
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
    return CreateWindowFor(nIDTemplate, pParentWnd, true) ? TRUE : FALSE;
}

void CDialog::EndDialog(int nResult) {
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {
}

void CDialog::OnOK() {
    // Reads the controls while the dialog is still running, before EndDialog sets the result.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Commands (not notifications) in the command range go on to the owner, then the application.
BOOL CDialog::OnCmdMsg(UINT nID, UINT nCode) {
    if (CWnd::OnCmdMsg(nID, nCode)) {
        return TRUE;
    }
    // Lets 0x8000 to 0xEFFF through. IDOK (1) and IDCANCEL (2) stop here; passed on, they could
    // trigger the OK or cancel handler of an owner that is itself a dialog.
    if (nCode != 0 || nID < 0x8000 || nID >= 0xF000) {
        return FALSE;
    }
    if (CWnd* owner = GetParent(); owner && owner->OnCmdMsg(nID, nCode)) {
        return TRUE;
    }
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode);
}
