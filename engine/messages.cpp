// The engine's messages to the user.
#include "engine/messages.h"

#include "engine/recordlimit.h"
#include "platform/afx/afxwin.h"

namespace {

constexpr UINT IDS_NO_MEMORY = 1;
// Windows-1252, as every text of the program.
const char kRecordLimitFormat[] = "Die HyperLink-Liste kann h\xF6"
                                  "chstens %d Module aufnehmen.\n"
                                  "Weitere Module wurden nicht in die Liste aufgenommen.";

} // namespace

void ReportNoWorkBuffer() {
    MessageBeep(MB_ICONSTOP);
    AfxMessageBox(IDS_NO_MEMORY, MB_OK | MB_ICONSTOP);
}

void ReportRecordLimit() {
    MessageBeep(MB_ICONSTOP);
    CString strText;
    strText.Format(kRecordLimitFormat, HYPERLINK_MAX_RECORDS);
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
}
