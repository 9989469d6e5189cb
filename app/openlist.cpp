// The start-up load of the list and the question after a failed one.
#include "app/openlist.h"

#include "app/globals.h"
#include "app/listbusy.h"
#include "app/runprogress.h"
#include "engine/linkruns.h"
#include "linkdb/listlock.h"
#include "res/resource.h"

void OpenHyperLinks(CHyperLinkList& list) {
    if (list.Load(g_strProgramDir)) {
        return;
    }
    MessageBeep(MB_ICONQUESTION);
    if (AfxMessageBox(IDS_LISTMISSING, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    const CListLock lock(g_strProgramDir);
    if (!lock.IsLocked()) {
        ReportListBusy(lock);
        return;
    }
    CWaitDialogHost host;
    Rebuild(list, host);
}
