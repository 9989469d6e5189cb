// The stop beep and message 16, or the message of a lock file that cannot be used.
#include "app/listbusy.h"

#include "linkdb/listlock.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

void ReportListBusy(const CListLock& lock) {
    MessageBeep(MB_ICONSTOP);
    if (lock.GetFailure() == CListLock::busy) {
        AfxMessageBox(IDS_LISTBUSY, MB_OK | MB_ICONSTOP);
        return;
    }
    CString strText;
    AfxFormatString1(strText, IDS_LISTLOCKFAILED, lock.GetFileName());
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
}
