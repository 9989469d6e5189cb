// The deletion of a module: question, backup, attributes, deletion, record removal.
#include "app/deletemodule.h"

#include <cerrno>

#include "app/backup.h"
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

// TRUE when both files hold the same bytes (size and CRC-32, as the journal tells a backup):
// the file still is what its backup keeps.
BOOL SameBytes(LPCSTR pszFile, LPCSTR pszOther) {
    const auto digest = kettrix::journal::DigestFile(pszFile);
    return digest && digest == kettrix::journal::DigestFile(pszOther);
}

constexpr char kAsideNameFormat[] = "KETDEL%02X.TMP";

// Moves the module to a free name beside it: a program that opens it by its name from now on
// finds nothing, so what is compared with the backup is what is deleted.
BOOL SetAside(const CString& strPath, CString& strAside) {
    const CString strDir = strPath.Left(strPath.ReverseFind('\\') + 1);
    const UINT nStart = GetTickCount();
    for (UINT nTry = 0; nTry < 64; ++nTry) {
        CString strName;
        strName.Format(kAsideNameFormat, (nStart + nTry) % 0x100);
        strAside = strDir + strName;
        if (dos_rename(strPath, strAside) == 0) {
            return TRUE;
        }
        if (errno != EEXIST) {
            return FALSE;
        }
    }
    return FALSE;
}

// Deletes the module whose backup is strTarget: set aside, checked to be the bytes backed up
// (another program may have written it meanwhile), then removed; otherwise it is put back under
// its name with its attributes. 0, or the message that tells why it is still there.
UINT DeleteBackedUp(const CString& strPath, const CString& strTarget, const FILESTAMP& stamp,
                    unsigned nAttributes) {
    CString strAside;
    if (!SetAside(strPath, strAside)) {
        dos_setfileattr(strPath, nAttributes);
        return IDS_DELETEFAILED;
    }
    UINT nFailure = 0;
    if (!(StampOfPath(strAside) == stamp) || !SameBytes(strAside, strTarget)) {
        nFailure = IDS_FILECHANGED;
    } else if (dos_remove(strAside) != 0) {
        nFailure = IDS_DELETEFAILED;
    }
    if (nFailure != 0) {
        dos_rename(strAside, strPath);
        dos_setfileattr(strPath, nAttributes);
    }
    return nFailure;
}

} // namespace

BOOL DeleteModuleWithBackup(CHyperLinkList& list, const CString& strProgramDir,
                            const CString& strSaveDir, LPCSTR pszPath, CRunOutcome* pRemoval,
                            BOOL* pbReloaded, CString* pstrBackup) {
    const CString strPath = pszPath;
    CString strText;
    AfxFormatString1(strText, IDS_CONFIRMDELETE, strPath);
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return FALSE;
    }

    // From here to the save no other Kettrix changes the list, and this one starts from the
    // list as the last writer left it.
    const CListLock lock(strProgramDir);
    if (!lock.IsLocked()) {
        ReportListBusy(lock);
        return FALSE;
    }
    if (list.IsFileChanged(strProgramDir)) {
        list.Reload(strProgramDir);
        if (pbReloaded) {
            *pbReloaded = TRUE;
        }
    }
    if (!CheckFileOfTheList(strProgramDir, strPath)) {
        return FALSE;
    }

    const CString strTarget = strSaveDir + strPath.Mid(strPath.ReverseFind('\\') + 1);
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
    unsigned nAttributes = _A_NORMAL;
    UINT nFailure =
        dos_getfileattr(strPath, &nAttributes) != 0 || dos_setfileattr(strPath, _A_NORMAL) != 0
            ? IDS_DELETEFAILED
            : 0;
    if (nFailure == 0) {
        nFailure = bBackedUp ? DeleteBackedUp(strPath, strTarget, stampCopied, nAttributes)
                   : dos_remove(strPath) != 0 ? IDS_DELETEFAILED
                                              : 0;
    }
    if (nFailure != 0) {
        if (bBackedUp) {
            RemoveBackup(strTarget, strEarlierMovedTo);
        }
        MessageBeep(MB_ICONSTOP);
        CString strFailure;
        AfxFormatString1(strFailure, nFailure, strPath);
        AfxMessageBox(strFailure, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // Without its line the backup would still be kept, as one of unknown origin.
    if (bBackedUp) {
        kettrix::journal::RecordBackup(strSaveDir, strPath, strTarget, strEarlierMovedTo);
        if (pstrBackup) {
            *pstrBackup = strTarget;
        }
    }
    CWaitDialogHost host;
    const CRunOutcome removal = RemoveModule(list, strPath, TRUE, host);
    if (pRemoval) {
        *pRemoval = removal;
    }
    return TRUE;
}
