// The file information dialog and the double click that fills it from the module's header.
#include "app/fileinfodialog.h"

#include "app/globals.h"
#include "module/nemodule.h"
#include "res/resource.h"

CFileInfoDialog::CFileInfoDialog(CWnd* pParent) : CDialog(IDD_FILEINFO, pParent) {
}

CFileInfoDialog::~CFileInfoDialog() = default;

void CFileInfoDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODULENAME, m_ctlModuleName);
    DDX_Control(pDX, IDC_DESCRIPTION, m_ctlDescription);
}

BOOL CFileInfoDialog::OnInitDialog() {
    // The base call runs DoDataExchange, which ties both control members to their windows; before
    // it they have no window to take a font or text.
    CDialog::OnInitDialog();
    CenterWindow();
    // The controls only refer to this shared font and do not own it, so it must outlive the
    // dialog.
    m_ctlModuleName.SetFont(&g_fontNormal, TRUE);
    m_ctlDescription.SetFont(&g_fontNormal, TRUE);
    m_ctlModuleName.SetWindowText(m_strModuleName);
    m_ctlDescription.SetWindowText(m_strDescription);
    return TRUE;
}

// Shows the header details of the list's selected entry, whose text is used as the module's path.
// An empty list does nothing, and a module that gives no record ends in a message instead of the
// dialog.
void ShowFileInformation(CListBox& list) {
    if (list.GetCount() <= 0) {
        return;
    }
    CString strPath;
    list.GetText(list.GetCurSel(), strPath);
    NeModuleInfo* pInfo = ReadNeModuleInfo(strPath);
    if (!pInfo) {
        AfxMessageBox(IDS_NOACCESS, MB_OK | MB_ICONSTOP);
        return;
    }
    // The record goes before the dialog opens; the dialog shows copies.
    const CString strModuleName = GetNeModuleName(pInfo);
    const CString strDescription = GetNeModuleDescription(pInfo);
    FreeNeModuleInfo(pInfo);

    CFileInfoDialog dlgInfo(nullptr);
    // Both texts must be set before DoModal, because OnInitDialog copies them into the controls
    // once, while the dialog opens.
    dlgInfo.m_strModuleName = strModuleName;
    dlgInfo.m_strDescription = strDescription;
    dlgInfo.DoModal();
}
