// The stop beep and message 16.
#include "app/listbusy.h"

#include "platform/afx/afxwin.h"
#include "res/resource.h"

void ReportListBusy() {
    MessageBeep(MB_ICONSTOP);
    AfxMessageBox(IDS_LISTBUSY, MB_OK | MB_ICONSTOP);
}
