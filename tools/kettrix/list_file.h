// The HyperLink file a command reads: FILE as given, or HYPERLINK.HYP in the program directory,
// loaded the way the program loads it, with the reasons a script can show.
#pragma once

#include <string>

#include "linkdb/hyperlinklist.h"

namespace kettrix::tool {

// HYPERLINK.HYP in the program directory, which ends where the program's file name does.
std::string DefaultListFile();

// Loads the file at dosPath into the empty list; false, with the reason told as for
// ReportLoadError, when it does not load.
bool LoadListFile(const char* command, const std::string& shown, const std::string& dosPath,
                  CHyperLinkList& list);

// Why a load of the list gave FALSE, on standard error after "kettrix <command>: SHOWN: ", in
// the same words for every command; with no file yet, the hint to rebuild it.
void ReportLoadError(const char* command, const std::string& shown, const CListLoadError& error);

// The position of the record of a DOS path: its exact path, else the one path of the list that
// differs only in letter case, as DOS names a file whatever case it is typed in; -1 for none.
int FindRecord(const CHyperLinkList& list, const std::string& dosPath);

} // namespace kettrix::tool
