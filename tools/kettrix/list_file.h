// The HyperLink file a command reads: FILE as given, or HYPERLINK.HYP in the program directory,
// loaded the way the program loads it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "linkdb/hyperlinklist.h"

namespace kettrix::tool {

struct LoadedList {
    std::string shown; // the file as the user named it, or its DOS path
    std::string dosPath;
    std::unique_ptr<CHyperLinkList> list;
};

// Boots the machine and loads the file; on failure the reason (not found, cannot be opened or
// read, rejected with the format error and byte offset) is on standard error.
std::optional<LoadedList> LoadListFile(const char* command,
                                       const std::optional<std::string>& given);

// Why a load of the list gave FALSE, on standard error after "kettrix <command>: SHOWN: ", in
// the same words for every command; with no file yet, the hint to rebuild it.
void ReportLoadError(const char* command, const std::string& shown, const CListLoadError& error);

// Loads the program's HYPERLINK.HYP (after StartProgram); false, with the reason told, when it
// does not load.
bool LoadProgramList(const char* command, CHyperLinkList& list);

// The position of the record of a DOS path: its exact path, else the one path of the list that
// differs only in letter case, as DOS names a file whatever case it is typed in; -1 for none.
int FindRecord(const CHyperLinkList& list, const std::string& dosPath);

} // namespace kettrix::tool
