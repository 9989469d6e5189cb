// CWinApp: the application object, its start-up, its command table and the framework's help,
// and the framework's global calls (resources, message boxes, formatted strings).
#pragma once

#include "platform/afx/cmdtarget.h"
#include "platform/afx/cstring.h"
#include "platform/user/user.h"

class CWnd;

// The framework's string ids and commands.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000; // 57344
constexpr UINT ID_HELP = 0xE145;

class CWinApp : public CCmdTarget {
public:
    // Without a name the title comes from string AFX_IDS_APP_TITLE.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // The message loop, until the quit message; its exit code.
    virtual int Run();
    // F1 without Shift, Ctrl or Alt becomes the help command of the window it was pressed in.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // For all of the program's dialogs.
    // From the program's resources.
    HICON LoadIcon(UINT nIDResource) const;

    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192),
                          COLORREF clrCtlText = RGB(0, 0, 0));
    void OnHelp();

    HINSTANCE m_hInstance = nullptr;
    CString m_strAppName;
    LPCSTR m_pszAppName = nullptr;
    // The program's file name with its extension replaced by .HLP.
    CString m_strHelpFilePath;
    LPCSTR m_pszHelpFilePath = nullptr;
    CWnd* m_pMainWnd = nullptr;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCSTR AfxGetAppName();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// Binds the application object to its module: resources, title, help file.
BOOL AfxWinInit(HINSTANCE hInstance);
// The framework's start: init, InitInstance, and the message loop when it returns TRUE.
int AfxWinMain(HINSTANCE hInstance);

// The caption is the application's title; the owner the main window, else the active window.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// String nIDS with its "%1" replaced by lpsz1.
void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
BOOL AfxLoadString(UINT nIDS, CString& rString);
