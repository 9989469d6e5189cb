// CKettrixApp: the application object. Its instance initialisation is the program's whole life:
// the single-instance test, the set-up, the main window run modally, the teardown. Its command
// table takes the main window's menu.
#pragma once

#include "platform/afx/afxwin.h"

class CKettrixApp : public CWinApp {
public:
    CKettrixApp();
    ~CKettrixApp() override;

    // FALSE in every case, so that the framework ends the program afterwards.
    BOOL InitInstance() override;
    // Sets every program-wide object but theApp and g_pMainDialog; TRUE in every case.
    BOOL InitPaths();

protected:
    void OnUpdateLinks();
    void OnRebuildLinks();
    void OnFileExit();
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};

extern CKettrixApp theApp;

// Another instance's window captioned pszTitle, when there is one, is brought forward with its
// last active pop-up above it; TRUE then.
BOOL BringRunningInstanceForward(LPCSTR pszTitle);
