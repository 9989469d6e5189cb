// Loading the HyperLink file of a command, with the reasons a script can show.
#include "tools/kettrix/list_file.h"

#include <cstdio>

#include "app/globals.h"
#include "linkdb/hypformat.h"
#include "platform/afx.h"
#include "platform/win16.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/file_arg.h"

namespace kettrix::tool {
namespace {

// HYPERLINK.HYP in the program directory, which ends where the program's file name does.
std::string DefaultFile() {
    char szProgram[MAX_DOS_PATH] = {};
    GetModuleFileName(nullptr, szProgram, sizeof szProgram);
    const CString strProgram(szProgram);
    return std::string(strProgram.Left(strProgram.ReverseFind('\\') + 1).View()) +
           kettrix::linkdb::format::kFileName;
}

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
    switch (cause) {
    case CFileException::fileNotFound:
        return "file not found";
    case CFileException::badPath:
        return "path not found";
    case CFileException::accessDenied:
        return "access denied";
    default:
        return "file error";
    }
}

} // namespace

int FindRecord(const CHyperLinkList& list, const std::string& dosPath) {
    CObject* pIndex = nullptr;
    if (list.m_mapIndex.Lookup(dosPath.c_str(), pIndex)) {
        return static_cast<CLinkIndex*>(pIndex)->m_nIndex;
    }
    CString strWanted = dosPath.c_str();
    strWanted.MakeUpper();
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        CString strPath = list.GetRecord(i)->m_strPath;
        strPath.MakeUpper();
        if (!strPath.IsEmpty() && strPath == strWanted) {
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
    default:
        std::fprintf(stderr,
                     "kettrix %s: %s: is not a HyperLink list (rejected: %s at byte offset %u)\n",
                     command, shown.c_str(), ArchiveErrorText(error.nCause), error.dwOffset);
    }
}

bool LoadProgramList(const char* command, CHyperLinkList& list) {
    if (list.Load(g_strProgramDir)) {
        return true;
    }
    ReportLoadError(command,
                    std::string(g_strProgramDir.View()) + kettrix::linkdb::format::kFileName,
                    list.GetLastLoadError());
    return false;
}

std::optional<LoadedList> LoadListFile(const char* command,
                                       const std::optional<std::string>& given) {
    if (!BootMachine()) {
        return std::nullopt;
    }
    const auto dosPath = given ? DosPathOf(command, *given) : std::optional(DefaultFile());
    if (!dosPath) {
        return std::nullopt;
    }
    LoadedList loaded{given.value_or(*dosPath), *dosPath,
                      std::make_unique<CHyperLinkList>(CHyperLinkList::EmptyList{})};
    CFile file;
    CFileException openError;
    if (!file.Open(dosPath->c_str(), CFile::modeRead | CFile::shareCompat, &openError)) {
        ReportLoadError(command, loaded.shown, {CListLoadError::open, openError.m_cause, 0});
        return std::nullopt;
    }
    try {
        if (!loaded.list->LoadFrom(file)) {
            ReportLoadError(command, loaded.shown, loaded.list->GetLastLoadError());
            return std::nullopt;
        }
    } catch (const CFileException& e) {
        ReportLoadError(command, loaded.shown, {CListLoadError::read, e.m_cause, 0});
        return std::nullopt;
    }
    return loaded;
}

} // namespace kettrix::tool
