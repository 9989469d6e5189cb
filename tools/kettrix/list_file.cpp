// Loading the HyperLink file of a command, with the reasons a script can show.
#include "tools/kettrix/list_file.h"

#include <cstdio>

#include "engine/messages.h"
#include "linkdb/hypformat.h"
#include "platform/afx.h"
#include "platform/win16.h"

namespace kettrix::tool {
namespace {

// Locates and loads the HyperLink list and turns a failed load into one message on standard error.
// LoadListFile opens the file and hands it to the list; a refused open, a false result and a
// thrown read error all end in ReportLoadError, which words the message by the kind of error.
// FindRecord works on a list already loaded, and DefaultListFile supplies the path when the user
// named no file.
const char* ArchiveErrorText(int cause) {
    switch (cause) {
    case CArchiveException::endOfFile:
        return "end of data";
    case CArchiveException::badIndex:
        return "bad index";
    case CArchiveException::badClass:
        return "bad class";
    case CArchiveException::badSchema:
        return "bad schema";
    case kettrix::linkdb::format::kBadState:
        return "a record state outside 0 to 2";
    case kettrix::linkdb::format::kBadFreeSlot:
        return "a free slot that is not a removed record, or listed twice";
    case kettrix::linkdb::format::kOneWayLink:
        return "a link recorded on one side only";
    case kettrix::linkdb::format::kDuplicatePath:
        return "a path held by two records";
    default:
        return "format error";
    }
}

const char* FileErrorText(int cause) {
    return ListFileCauseOf(CFileException(cause)).pszLoading;
}

} // namespace

std::string DefaultListFile() {
    char programFile[MAX_DOS_PATH] = {};
    GetModuleFileName(nullptr, programFile, sizeof programFile);
    const CString program(programFile);
    return std::string(program.Left(program.ReverseFind('\\') + 1).View()) +
           linkdb::format::kFileName;
}

int FindRecord(const CHyperLinkList& list, const std::string& dosPath) {
    CObject* index = nullptr;
    // The exact spelling is tried first, so it wins over a record that differs only in case and
    // saves the scan.
    if (list.m_mapIndex.Lookup(dosPath.c_str(), index)) {
        return static_cast<CLinkIndex*>(index)->m_nIndex;
    }
    CString wanted = dosPath.c_str();
    wanted.MakeUpper();
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        CString path = list.GetRecord(i)->m_strPath;
        path.MakeUpper();
        // Records with an empty path are passed over, so an empty dosPath matches none of them
        // here.
        if (!path.IsEmpty() && path == wanted) {
            return i;
        }
    }
    return -1;
}

void ReportLoadError(const char* command, const std::string& shown, const CListLoadError& error) {
    switch (error.kind) {
    case CListLoadError::open:
        std::fprintf(stderr, "kettrix %s: %s: cannot be opened (%s)%s\n", command, shown.c_str(),
                     FileErrorText(error.nCause),
                     error.nCause == CFileException::fileNotFound ? "; run `kettrix rebuild` first"
                                                                  : "");
        return;
    case CListLoadError::read:
        std::fprintf(stderr, "kettrix %s: %s: cannot be read (%s)\n", command, shown.c_str(),
                     FileErrorText(error.nCause));
        return;
    // Every other kind means the content was rejected: the cause is now an archive or list format
    // code, not a file error, and the offset counts.
    default:
        std::fprintf(stderr,
                     "kettrix %s: %s: is not a HyperLink list (rejected: %s at byte offset %u)\n",
                     command, shown.c_str(), ArchiveErrorText(error.nCause), error.dwOffset);
    }
}

bool LoadListFile(const char* command, const std::string& shown, const std::string& dosPath,
                  CHyperLinkList& list) {
    CFile file;
    CFileException openError;
    if (!file.Open(dosPath.c_str(), CFile::modeRead | CFile::shareCompat, &openError)) {
        ReportLoadError(command, shown, {CListLoadError::open, openError.m_cause, 0});
        return false;
    }
    try {
        if (!list.LoadFrom(file)) {
            ReportLoadError(command, shown, list.GetLastLoadError());
            return false;
        }
    } catch (const CFileException& e) {
        // A failed read can also arrive as an exception, so the error is built here from its cause
        // instead of taken from the list. The 0 is a filler, as the message for read errors prints
        // no offset.
        ReportLoadError(command, shown, {CListLoadError::read, e.m_cause, 0});
        return false;
    }
    return true;
}

} // namespace kettrix::tool
