// The deletion of a module: question, backup, attributes, deletion, record removal.
#include "app/deletemodule.h"

#include "app/backup.h"
#include "app/globals.h"
#include "app/listbusy.h"
#include "app/listedcheck.h"
#include "app/runprogress.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "linkdb/listlock.h"
#include "platform/win16.h"
#include "res/resource.h"

BOOL DeleteModuleWithBackup(LPCSTR pszPath, CRunOutcome* pRemoval, BOOL* pbReloaded) {
    const CString strPath = pszPath;
    CString strText;
    AfxFormatString1(strText, IDS_CONFIRMDELETE, strPath);
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return FALSE;
    }

    // From here to the save no other Kettrix changes the list, and this one starts from the
    // list as the last writer left it.
    const CListLock lock(g_strProgramDir);
    if (!lock.IsLocked()) {
        ReportListBusy();
        return FALSE;
    }
    if (g_pHyperLinks->IsFileChanged(g_strProgramDir)) {
        g_pHyperLinks->Reload(g_strProgramDir);
        if (pbReloaded) {
            *pbReloaded = TRUE;
        }
    }
    if (!CheckFileOfTheList(strPath)) {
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
