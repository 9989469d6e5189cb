// The engine's messages to the user.
#include "engine/messages.h"

#include "engine/recordlimit.h"
#include "linkdb/hypformat.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

namespace {

struct CCauseRow {
    LONG lOsError; // the DOS error of the row, or -1: any
    int nCause;    // the exception's cause of the row, or -1: any other
    CListFileCause cause;
};

// The DOS errors first: they tell more than the cause they share with other errors.
const CCauseRow s_aCauses[] = {
    {ERROR_CANT_RESOLVE_FILENAME,
     -1,
     {IDS_CAUSE_LINK,
      "HYPERLINK.HYP (or the new file written beside it) is a link: a symbolic one, or a second "
      "name of another file, which Kettrix never writes through; remove the link and run again",
      "a link"}},
    {ERROR_WRITE_PROTECT,
     -1,
     {IDS_CAUSE_WRITEPROTECT, "the disk is write-protected", "the disk is write-protected"}},
    {-1, CFileException::diskFull, {IDS_CAUSE_DISKFULL, "the disk is full", "the disk is full"}},
    {-1,
     CFileException::accessDenied,
     {IDS_CAUSE_NOACCESS, "access denied (read-only or no permission)", "access denied"}},
    {-1, CFileException::fileNotFound, {IDS_CAUSE_NOPATH, "path not found", "file not found"}},
    {-1, CFileException::badPath, {IDS_CAUSE_NOPATH, "path not found", "path not found"}},
    {-1, -1, {IDS_CAUSE_WRITEERROR, "write error", "file error"}},
};

// The text of the cause that message 17 names: a list that cannot be replaced because it is
// read-only is told as such.
UINT SaveFailureCause(const CFileException& error, const CString& strProgramDir) {
    const UINT nStringID = ListFileCauseOf(error).nStringID;
    if (nStringID != IDS_CAUSE_NOACCESS) {
        return nStringID;
    }
    unsigned nAttrib = 0;
    const CString strFile = strProgramDir + kettrix::linkdb::format::kFileName;
    return dos_getfileattr(strFile, &nAttrib) == 0 && (nAttrib & _A_RDONLY) ? IDS_CAUSE_READONLY
                                                                            : IDS_CAUSE_NOACCESS;
}

} // namespace

const CListFileCause& ListFileCauseOf(const CFileException& error) {
    for (const CCauseRow& row : s_aCauses) {
        if ((row.lOsError != -1 && row.lOsError == error.m_lOsError) ||
            (row.lOsError == -1 && (row.nCause == -1 || row.nCause == error.m_cause))) {
            return row.cause;
        }
    }
    return s_aCauses[sizeof s_aCauses / sizeof s_aCauses[0] - 1].cause;
}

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
