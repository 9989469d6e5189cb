// The engine's messages to the user.
#include "engine/messages.h"

#include "engine/recordlimit.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

void ReportNoWorkBuffer() {
    MessageBeep(MB_ICONSTOP);
    AfxMessageBox(IDS_NOMEMORY, MB_OK | MB_ICONSTOP);
}

void ReportRecordLimit() {
    MessageBeep(MB_ICONSTOP);
    CString strLimit;
    strLimit.Format("%d", HYPERLINK_MAX_RECORDS);
    CString strText;
    AfxFormatString1(strText, IDS_RECORDLIMIT, strLimit);
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
}
