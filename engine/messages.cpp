// The engine's messages to the user.
#include "engine/messages.h"

#include "engine/recordlimit.h"
#include "linkdb/hypformat.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

namespace {

// The text of the cause that message 17 names.
UINT SaveFailureCause(const CFileException& error, const CString& strProgramDir) {
    if (error.m_lOsError == ERROR_CANT_RESOLVE_FILENAME) {
        return IDS_CAUSE_LINK;
    }
    if (error.m_lOsError == ERROR_WRITE_PROTECT) {
        return IDS_CAUSE_WRITEPROTECT;
    }
    switch (error.m_cause) {
    case CFileException::diskFull:
        return IDS_CAUSE_DISKFULL;
    case CFileException::accessDenied: {
        unsigned nAttrib = 0;
        const CString strFile = strProgramDir + kettrix::linkdb::format::kFileName;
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

void ReportSaveFailed(CRunHost& host, const CFileException& error) {
    CString strCause;
    AfxLoadString(SaveFailureCause(error, host.Dirs().strProgramDir), strCause);
    host.Message(IDS_SAVEFAILED, MB_OK | MB_ICONSTOP, strCause);
}

void ReportNoWorkBuffer(CRunHost& host) {
    host.Message(IDS_NOMEMORY, MB_OK | MB_ICONSTOP);
}

void ReportRecordLimit(CRunHost& host) {
    CString strLimit;
    strLimit.Format("%d", HYPERLINK_MAX_RECORDS);
    host.Message(IDS_RECORDLIMIT, MB_OK | MB_ICONSTOP, strLimit);
}
