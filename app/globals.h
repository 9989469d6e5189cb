// The program-wide objects: the dialog font, the directories, the one HyperLink list, the main
// window and the cancel flag. All are set up by start-up (CKettrixApp).
#pragma once

#include "platform/afx/afxwin.h"

class CHyperLinkList;
class CMainDialog;

// The normal-weight dialog font; empty until start-up creates it.
extern CFont g_fontNormal;
// Each directory ends with a backslash. HYPERLINK.HYP lives in the program directory, the
// backups of deleted modules in SAVE beside it; link resolution looks in the Windows and system
// directories after the module's own.
extern CString g_strProgramDir;
extern CString g_strSystemDir;
extern CString g_strWindowsDir;
extern CString g_strSaveDir;
// Null only when the list could not be allocated.
extern CHyperLinkList* g_pHyperLinks;
// Null until the main window object exists; the long runs disable and re-enable it.
extern CMainDialog* g_pMainDialog;
// The cancel request: set only by the progress dialog's "Abbruch", polled by the runs.
extern short g_bAbort;
