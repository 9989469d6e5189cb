// The check before a deletion, and its message.
#include "app/listedcheck.h"

#include "engine/listedfile.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

BOOL CheckFileOfTheList(const CString& strProgramDir, LPCSTR pszPath) {
    if (IsFileOfTheList(strProgramDir, pszPath)) {
        return TRUE;
    }
    MessageBeep(MB_ICONSTOP);
    CString strText;
    // The path replaces %1 exactly as the caller gave it; a file that passes the check above
    // causes neither beep nor message.
    AfxFormatString1(strText, IDS_NOTLISTEDFILE, pszPath);
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
    return FALSE;
}
