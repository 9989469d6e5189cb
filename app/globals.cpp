// The program-wide objects in one place, so that they are constructed in this order (and
// destroyed in the reverse one): the font, the directories, then the application object.
#include "app/globals.h"

#include "app/kettrixapp.h"

CFont g_fontNormal;
CString g_strProgramDir;
CString g_strSystemDir;
CString g_strWindowsDir;
CString g_strSaveDir;
CKettrixApp theApp;

CHyperLinkList* g_pHyperLinks = nullptr;
CMainDialog* g_pMainDialog = nullptr;
short g_bAbort = 0;
