// The application object and the framework's global state: the one application, the module
// whose resources are used, the title.
#include "platform/afx/winapp.h"

#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/system.h"

namespace {

// Starts and runs the one application object, which its constructor registers here, so it must
// exist before AfxWinMain is called. AfxWinMain binds it to the module through AfxWinInit, then
// calls InitInstance and, if that succeeds, Run. AfxWinInit sets the resource handle first,
// because the title is loaded through it.
CWinApp* g_pApp = nullptr;
HINSTANCE g_hResource = nullptr;
CString g_strTitle; // the title while no application object exists (tests, tools)

} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName) {
    g_pApp = this;
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        // Points into m_strAppName, so it is taken after the assignment and must be taken again if
        // that string changes.
        m_pszAppName = m_strAppName;
    }
}

CWinApp::~CWinApp() {
    // An application object constructed later has replaced this one and must stay registered.
    if (g_pApp == this) {
        g_pApp = nullptr;
    }
}

int CWinApp::Run() {
    MSG msg{};
    while (::GetMessage(&msg, nullptr, 0, 0)) {
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // The result is dropped: the exit code is the wParam of the quit message that ended the loop.
    ExitInstance();
    return static_cast<int>(msg.wParam);
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_F1) {
        return FALSE;
    }
    // Climbs from the focused control to its dialog or window. From control 100 in a dialog with
    // id 0, the first step moves to the dialog and the second stops there, so the dialog gets the
    // command.
    HWND target = pMsg->hwnd;
    while (HWND up = ::IsWindow(target) ? ::GetParent(target) : nullptr) {
        if (!::GetDlgCtrlID(target)) {
            break; // a top-level window: GetParent gave its owner
        }
        target = up;
    }
    ::SendMessage(target, WM_COMMAND, ID_HELP, 0);
    return TRUE;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    kettrix::user::SetDialogColors(clrCtlBk, clrCtlText);
}

void CWinApp::OnHelp() {
    ::WinHelp(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, m_pszHelpFilePath, HELP_CONTENTS, 0);
}

CWinApp* AfxGetApp() {
    return g_pApp;
}
CWnd* AfxGetMainWnd() {
    return g_pApp ? g_pApp->m_pMainWnd : nullptr;
}

LPCSTR AfxGetAppName() {
    if (g_pApp && g_pApp->m_pszAppName) {
        return g_pApp->m_pszAppName;
    }
    // Loaded anew on each call that gets here, so a pointer returned earlier must not be kept.
    AfxLoadString(AFX_IDS_APP_TITLE, g_strTitle);
    return g_strTitle;
}

HINSTANCE AfxGetResourceHandle() {
    return g_hResource;
}
void AfxSetResourceHandle(HINSTANCE hInstResource) {
    g_hResource = hInstResource;
}

BOOL AfxWinInit(HINSTANCE hInstance) {
    AfxSetResourceHandle(hInstance);
    CWinApp* app = AfxGetApp();
    if (!app) {
        return FALSE;
    }
    app->m_hInstance = hInstance;
    if (!app->m_pszAppName) {
        AfxLoadString(AFX_IDS_APP_TITLE, app->m_strAppName);
        app->m_pszAppName = app->m_strAppName;
    }
    char path[MAX_DOS_PATH] = {};
    const int length = GetModuleFileName(nullptr, path, sizeof path);
    app->m_strHelpFilePath = CString(path, length);
    // C:\APP\TOOL.EXE has length 15, and Left(11) keeps C:\APP\TOOL. The extension is taken to
    // have three letters.
    if (length >= 4) {
        app->m_strHelpFilePath = app->m_strHelpFilePath.Left(length - 4) + ".HLP";
    }
    app->m_pszHelpFilePath = app->m_strHelpFilePath;
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance) {
    CWinApp* app = AfxGetApp();
    if (!AfxWinInit(hInstance)) {
        return -1;
    }
    if (!app->InitInstance()) {
        // The message loop never starts, so ExitInstance is called here; CWinApp::Run calls it
        // itself.
        return app->ExitInstance();
    }
    return app->Run();
}

// Owned by the main window or else the active one, so that the window whose handler asks is
// disabled until the answer comes.
int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    CWnd* main = AfxGetMainWnd();
    return ::MessageBox(main ? main->m_hWnd : ::GetActiveWindow(), lpszText, AfxGetAppName(),
                        nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    AfxLoadString(nIDPrompt, text);
    return AfxMessageBox(text, nType, nIDHelp);
}

BOOL AfxLoadString(UINT nIDS, CString& rString) {
    char buffer[1024];
    const int length = ::LoadString(AfxGetResourceHandle(), nIDS, buffer, sizeof buffer);
    rString = CString(buffer, length);
    return length > 0;
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1) {
    CString format;
    AfxLoadString(nIDS, format);
    const int at = format.Find("%1");
    // Only the first "%1" is replaced. In "Save %1?" it is at 5, so Left(5) and Mid(7) surround
    // the argument; a null argument counts as empty.
    rString = at < 0 ? format : format.Left(at) + (lpsz1 ? lpsz1 : "") + format.Mid(at + 2);
}
