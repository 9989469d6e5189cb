// The deletion of a module: question, backup, attributes, deletion, record removal.
#include "app/deletemodule.h"

#include <cstring>

#include "app/backup.h"
#include "app/globals.h"
#include "app/journalfile.h"
#include "app/listbusy.h"
#include "app/listedcheck.h"
#include "app/runprogress.h"
#include "engine/linkruns.h"
#include "linkdb/hyperlinklist.h"
#include "linkdb/listlock.h"
#include "platform/win16.h"
#include "res/resource.h"

namespace {

// What tells a rewritten file from the one backed up: its file id, size and last write.
FILESTAMP StampOfPath(LPCSTR pszPath) {
    FILESTAMP stamp;
    GetPathStamp(pszPath, &stamp);
    return stamp;
}

// TRUE when both files hold the same bytes: the file still is what its backup keeps.
BOOL SameBytes(LPCSTR pszFile, LPCSTR pszOther) {
    const int hFile = dos_open(pszFile, _O_RDONLY | _O_BINARY);
    const int hOther = dos_open(pszOther, _O_RDONLY | _O_BINARY);
    BOOL bSame = hFile >= 0 && hOther >= 0 && dos_filelength(hFile) == dos_filelength(hOther);
    char abFile[4096];
    char abOther[sizeof abFile];
    while (bSame) {
        const int nRead = dos_read(hFile, abFile, sizeof abFile);
        bSame = nRead >= 0 && dos_read(hOther, abOther, static_cast<unsigned>(nRead)) == nRead &&
                std::memcmp(abFile, abOther, static_cast<std::size_t>(nRead)) == 0;
        if (nRead <= 0) {
            break;
        }
    }
    for (const int hOpen : {hFile, hOther}) {
        if (hOpen >= 0) {
            dos_close(hOpen);
        }
    }
    return bSame;
}

} // namespace

BOOL DeleteModuleWithBackup(LPCSTR pszPath, CRunOutcome* pRemoval, BOOL* pbReloaded,
                            CString* pstrBackup) {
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
        ReportListBusy(lock);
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
    const FILESTAMP stampCopied = StampOfPath(strPath);
    CString strEarlierMovedTo;
    const BOOL bBackedUp = BackupFile(strPath, strTarget, &strEarlierMovedTo);
    if (!bBackedUp) {
        MessageBeep(MB_ICONQUESTION);
        if (AfxMessageBox(IDS_BACKUPFAILED, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            return FALSE;
        }
    }
    // Another program may have written the file while it was copied: then the backup does not
    // hold the bytes that would go, and the file stays. The bytes are compared too: a write
    // within the clock's tick leaves the time of last write as it was.
    if (bBackedUp && (!(StampOfPath(strPath) == stampCopied) || !SameBytes(strPath, strTarget))) {
        RemoveBackup(strTarget, strEarlierMovedTo);
        MessageBeep(MB_ICONSTOP);
        CString strChanged;
        AfxFormatString1(strChanged, IDS_FILECHANGED, strPath);
        AfxMessageBox(strChanged, MB_OK | MB_ICONSTOP);
        return FALSE;
    }

    if (dos_setfileattr(strPath, _A_NORMAL) != 0 || dos_remove(strPath) != 0) {
        if (bBackedUp) {
            RemoveBackup(strTarget, strEarlierMovedTo);
        }
        MessageBeep(MB_ICONSTOP);
        AfxMessageBox(IDS_DELETEFAILED, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // Without its line the backup would still be kept, as one of unknown origin.
    if (bBackedUp) {
        kettrix::journal::RecordBackup(g_strSaveDir, strPath, strTarget, strEarlierMovedTo);
        if (pstrBackup) {
            *pstrBackup = strTarget;
        }
    }
    CWaitDialogHost host;
    const CRunOutcome removal = RemoveModule(*g_pHyperLinks, strPath, TRUE, host);
    if (pRemoval) {
        *pRemoval = removal;
    }
    return TRUE;
}
