// The start-up question after HYPERLINK.HYP could not be loaded, and the rebuild on Yes.
#include "engine/messages.h"
#include "linkdb/hyperlinklist.h"
#include "linkdb/listlock.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

void CHyperLinkList::OfferNewList() {
    MessageBeep(MB_ICONQUESTION);
    if (AfxMessageBox(IDS_LISTMISSING, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    const CListLock lock;
    if (!lock.IsLocked()) {
        ReportListBusy();
        return;
    }
    Rebuild();
}
