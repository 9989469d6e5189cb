// The engine's messages to the user.
#include "engine/messages.h"

#include "engine/recordlimit.h"
#include "res/resource.h"

void ReportNoWorkBuffer(CRunHost& host) {
    host.Message(IDS_NOMEMORY, MB_OK | MB_ICONSTOP);
}

void ReportRecordLimit(CRunHost& host) {
    CString strLimit;
    strLimit.Format("%d", HYPERLINK_MAX_RECORDS);
    host.Message(IDS_RECORDLIMIT, MB_OK | MB_ICONSTOP, strLimit);
}
