// The application object: start-up, shutdown and the menu commands.
#include "app/kettrixapp.h"

#include <new>

#include "app/aboutdialog.h"
#include "app/globals.h"
#include "app/listbusy.h"
#include "app/maindialog.h"
#include "app/openlist.h"
#include "app/runprogress.h"
#include "app/startdirs.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "linkdb/listlock.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CKettrixApp, CWinApp)
ON_COMMAND(ID_UPDATE_LINKS, OnUpdateLinks)
ON_COMMAND(ID_REBUILD_LINKS, OnRebuildLinks)
ON_COMMAND(ID_FILE_EXIT, OnFileExit)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

// Without a name the title, and so every message box's caption, is string 57344.
CKettrixApp::CKettrixApp() = default;

CKettrixApp::~CKettrixApp() = default;

BOOL BringRunningInstanceForward(LPCSTR pszTitle) {
    const HWND hWnd = ::FindWindow(nullptr, pszTitle);
    if (!hWnd) {
        return FALSE;
    }
    const HWND hPopup = ::GetLastActivePopup(hWnd);
    ::BringWindowToTop(hWnd);
    if (::IsIconic(hWnd)) {
        ::ShowWindow(hWnd, SW_RESTORE);
    }
    if (hPopup != hWnd) {
        ::BringWindowToTop(hPopup);
    }
    return TRUE;
}

BOOL CKettrixApp::InitInstance() {
    if (BringRunningInstanceForward(m_pszAppName)) {
        return FALSE;
    }
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    Ctl3dRegister(m_hInstance);
    Ctl3dAutoSubclass(m_hInstance);

    InitPaths();

    // Without the list or the main window object there is nothing to show: say so and stop.
    g_pMainDialog = g_pHyperLinks ? new (std::nothrow) CMainDialog(nullptr) : nullptr;
    if (g_pMainDialog) {
        g_pMainDialog->DoModal();
        delete g_pMainDialog;
        g_pMainDialog = nullptr;
    } else {
        MessageBeep(MB_ICONSTOP);
        AfxMessageBox(IDS_NOMEMORY, MB_OK | MB_ICONSTOP);
    }

    // Nothing is saved here: only the operations that change the list write its file.
    delete g_pHyperLinks;
    g_pHyperLinks = nullptr;
    Ctl3dUnregister(m_hInstance);
    PostQuitMessage(0);
    return FALSE;
}

BOOL CKettrixApp::InitPaths() {
    // The framework keeps the program's file name as the help file's path, with .HLP for .EXE;
    // only its directory is used.
    InitDirectories(m_pszHelpFilePath);
    g_fontNormal.CreateFont(8, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                            OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH, "MS Sans Serif");
    // Loads HYPERLINK.HYP, or asks and rebuilds, before any main window exists.
    g_pHyperLinks = new (std::nothrow) CHyperLinkList(CHyperLinkList::EmptyList{});
    if (g_pHyperLinks) {
        OpenHyperLinks(*g_pHyperLinks);
    }
    g_bAbort = 0;
    return TRUE;
}

void CKettrixApp::OnUpdateLinks() {
    // One writer of the list at a time; the update starts from what the last writer saved.
    const CListLock lock(g_strProgramDir);
    if (!lock.IsLocked()) {
        ReportListBusy(lock);
        return;
    }
    if (g_pHyperLinks->IsFileChanged(g_strProgramDir)) {
        g_pHyperLinks->Reload(g_strProgramDir);
    }
    CWaitDialogHost host;
    Update(*g_pHyperLinks, host);
    g_pMainDialog->FillFileList();
}

void CKettrixApp::OnRebuildLinks() {
    const CListLock lock(g_strProgramDir);
    if (!lock.IsLocked()) {
        ReportListBusy(lock);
        return;
    }
    CWaitDialogHost host;
    Rebuild(*g_pHyperLinks, host);
    g_pMainDialog->FillFileList();
}

void CKettrixApp::OnFileExit() {
    ::EndDialog(g_pMainDialog->m_hWnd, 1);
}

void CKettrixApp::OnAppAbout() {
    CAboutDialog dlgAbout(nullptr);
    dlgAbout.DoModal();
}
