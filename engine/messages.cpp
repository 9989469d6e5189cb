// The engine's messages to the user.
#include "engine/messages.h"

#include "engine/recordlimit.h"
#include "linkdb/hypformat.h"
#include "linkdb/programdir.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

namespace {

// The text of the cause that message 17 names.
UINT SaveFailureCause(const CFileException& error) {
    switch (error.m_cause) {
    case CFileException::diskFull:
        return IDS_CAUSE_DISKFULL;
    case CFileException::accessDenied: {
        unsigned nAttrib = 0;
        const CString strFile = g_strProgramDir + kettrix::linkdb::format::kFileName;
        return dos_getfileattr(strFile, &nAttrib) == 0 && (nAttrib & _A_RDONLY)
                   ? IDS_CAUSE_READONLY
                   : IDS_CAUSE_NOACCESS;
    }
    case CFileException::fileNotFound:
    case CFileException::badPath:
        return IDS_CAUSE_NOPATH;
    default:
        return IDS_CAUSE_WRITEERROR;
    }
}

} // namespace

void ReportSaveFailed(const CFileException& error) {
    CString strCause;
    AfxLoadString(SaveFailureCause(error), strCause);
    CString strText;
    AfxFormatString1(strText, IDS_SAVEFAILED, strCause);
    MessageBeep(MB_ICONSTOP);
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
}

void ReportListBusy() {
    MessageBeep(MB_ICONSTOP);
    AfxMessageBox(IDS_LISTBUSY, MB_OK | MB_ICONSTOP);
}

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
