// The deletion of a module: question, backup, attributes, deletion, record removal.
#include "app/deletemodule.h"

#include "app/backup.h"
#include "app/globals.h"
#include "app/runprogress.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "platform/win16.h"
#include "res/resource.h"

BOOL DeleteModuleWithBackup(LPCSTR pszPath, CRunOutcome* pRemoval) {
    const CString strPath = pszPath;
    CString strText;
    AfxFormatString1(strText, IDS_CONFIRMDELETE, strPath);
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return FALSE;
    }

    const CString strTarget = g_strSaveDir + strPath.Mid(strPath.ReverseFind('\\') + 1);
    if (!BackupFile(strPath, strTarget)) {
        MessageBeep(MB_ICONQUESTION);
        if (AfxMessageBox(IDS_BACKUPFAILED, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            return FALSE;
        }
    }

    if (dos_setfileattr(strPath, _A_NORMAL) != 0 || dos_remove(strPath) != 0) {
        MessageBeep(MB_ICONSTOP);
        AfxMessageBox(IDS_DELETEFAILED, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    CWaitDialogHost host;
    const CRunOutcome removal = RemoveModule(*g_pHyperLinks, strPath, TRUE, host);
    if (pRemoval) {
        *pRemoval = removal;
    }
    return TRUE;
}
